// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Whether Qt can reach a display to open the window on.  Without one Qt
// aborts (a core dump), crashes or waits for ever; the program says so in one
// line on standard error and exits with status 1 instead.
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>

class QWidget;

// Looks, before Qt loads its platform plugin, at the platforms Qt would try
// (Qt's -platform NAME, else QT_QPA_PLATFORM, else Wayland when
// WAYLAND_DISPLAY is set or the session is a Wayland one, then X) and
// connects to each as the plugin would: to the X server with libxcb, to the
// Wayland compositor's socket.  Empty when one can be reached or a platform
// other than X and Wayland is named (Qt handles those itself); otherwise the
// line to print on standard error (with its newline), naming what was tried.
std::string UnreachableDisplayMessage(int argc, char** argv);

// Watches Qt start its platform, whichever is named, from before the display
// check above until the main window is shown.  Where Qt would abort (a plugin
// that is missing or fails to start: Qt's fatal message), the platform has no
// screen or shows no widgets, it makes no native window, or the start takes
// longer than kStartLimitSeconds (a display that accepts the connection and
// never answers), the program prints one line naming the platform and exits
// with status 1.  Qt's own messages meanwhile are held back: after a good
// start they are printed as they would have been, after a failed one dropped
// (unless QT_DEBUG_PLUGINS asks for Qt's account: then printed before the
// line).
class WindowSystemStart {
public:
  static constexpr int kStartLimitSeconds = 15;

  WindowSystemStart(int argc, char** argv);
  ~WindowSystemStart();
  WindowSystemStart(const WindowSystemStart&) = delete;
  WindowSystemStart& operator=(const WindowSystemStart&) = delete;

  // After the QApplication is made.  False, with the line printed, when the
  // platform has no screen to show a window on or cannot show widgets.
  bool Started();
  // After the main window is shown.  False, with the line printed, when the
  // platform made no native window for it; true ends the watch.
  bool Shown(const QWidget& window);

private:
  void Fail(const std::string& why);
  void End(bool printHeldMessages);

  std::string platforms_;  // the platforms Qt tries, as the line names them
  std::mutex mutex_;
  std::condition_variable ended_;
  bool watching_ = true;
  std::thread watchdog_;
};
