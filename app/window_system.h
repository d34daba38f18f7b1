#pragma once
// Whether Qt has a window system to open the window on.  Without one Qt
// aborts (a core dump); the program says so in one line instead.

// True when DISPLAY, WAYLAND_DISPLAY or QT_QPA_PLATFORM is set and not empty,
// or the command line names a platform (Qt's -platform NAME).
bool WindowSystemNamed(int argc, char** argv);

// The line printed on standard error when there is none (with its newline).
extern const char* const kNoDisplayMessage;
