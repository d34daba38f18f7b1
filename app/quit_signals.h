// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// SIGTERM (the desktop's logout), SIGINT (Ctrl+C in a terminal) and SIGHUP
// (its terminal closed) end the program as "Kilépés" does: the tone fades
// out before the program ends.
#include <functional>

class QObject;

// From now on each of the three signals runs `quit` on the Qt thread while
// `context` lives.  The
// signal handler only writes a byte into a pipe that the event loop watches;
// everything else runs in Qt's own thread.  Call once.
void QuitOnSignals(QObject& context, std::function<void()> quit);
