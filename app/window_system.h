// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Whether Qt can reach a display to open the window on.  Without one Qt
// aborts (a core dump); the program says so in one line instead.
#include <string>

// Looks, before Qt loads its platform plugin, at the platforms Qt would try
// (Qt's -platform NAME, else QT_QPA_PLATFORM, else Wayland when
// WAYLAND_DISPLAY is set or the session is a Wayland one, then X) and
// connects to each as the plugin would: to the X server with libxcb, to the
// Wayland compositor's socket.  Empty when one can be reached or a platform
// other than X and Wayland is named (Qt handles those itself); otherwise the
// line to print on standard error (with its newline), naming what was tried.
std::string UnreachableDisplayMessage(int argc, char** argv);
