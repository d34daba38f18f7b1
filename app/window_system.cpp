// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/window_system.h"

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>
#include <xcb/xcb.h>

#include <QGuiApplication>
#include <QScreen>
#include <QString>
#include <QWidget>
#include <QWindow>
#include <QtGlobal>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string_view>
#include <vector>

namespace {

std::optional<std::string> Environment(const char* name) {
  const char* value = std::getenv(name);
  if (value == nullptr) return std::nullopt;
  return std::string(value);
}

// A name as the message shows it: quoted, on one line.
std::string Quoted(std::string_view text) {
  std::string shown = "'";
  for (const char c : text) shown += static_cast<unsigned char>(c) < 0x20 || c == 0x7F ? '?' : c;
  return shown + "'";
}

// The value after option (Qt's -name or --name) on the command line.
std::optional<std::string> CommandLineValue(int argc, char** argv, std::string_view option) {
  std::optional<std::string> value;
  for (int i = 1; i + 1 < argc; ++i) {
    std::string_view arg = argv[i];
    if (arg.substr(0, 2) == "--") arg.remove_prefix(1);
    if (arg == option) value = argv[++i];
  }
  return value;
}

// The platform names Qt would try in turn, without their ":options"; named:
// chosen on the command line or in QT_QPA_PLATFORM rather than Qt's own.
std::vector<std::string> PlatformsTried(int argc, char** argv, bool& named) {
  std::optional<std::string> choice = CommandLineValue(argc, argv, "-platform");
  if (!choice || choice->empty()) choice = Environment("QT_QPA_PLATFORM");
  std::vector<std::string> platforms;
  named = choice && !choice->empty();
  if (named) {
    std::string_view rest = *choice;
    while (!rest.empty()) {
      const std::string_view entry = rest.substr(0, rest.find(';'));
      rest.remove_prefix(std::min(rest.size(), entry.size() + 1));
      if (!entry.empty()) platforms.emplace_back(entry.substr(0, entry.find(':')));
    }
    return platforms;
  }
  // Qt's own order on Linux when nothing is named: Wayland first where it is
  // announced, then X.
  if (Environment("WAYLAND_DISPLAY") || Environment("XDG_SESSION_TYPE") == "wayland")
    platforms.emplace_back("wayland");
  platforms.emplace_back("xcb");
  return platforms;
}

// Empty when the X server answers; else why not.
std::string XProblem(int argc, char** argv) {
  std::optional<std::string> display = CommandLineValue(argc, argv, "-display");
  if (!display) display = Environment("DISPLAY");
  if (!display || display->empty()) return "DISPLAY is not set";
  int screen = 0;
  xcb_connection_t* connection = xcb_connect(display->c_str(), &screen);
  const bool reached = xcb_connection_has_error(connection) == 0 &&
                       screen < xcb_setup_roots_length(xcb_get_setup(connection));
  xcb_disconnect(connection);
  return reached ? "" : "X display " + Quoted(*display) + " cannot be reached";
}

// Empty when the compositor's socket accepts a connection; else why not.
// libwayland's rules: WAYLAND_SOCKET is an open connection, WAYLAND_DISPLAY
// a socket name (default wayland-0) in XDG_RUNTIME_DIR or an absolute path.
std::string WaylandProblem() {
  if (Environment("WAYLAND_SOCKET")) return "";
  std::string path = Environment("WAYLAND_DISPLAY").value_or("");
  if (path.empty()) path = "wayland-0";
  if (path.front() != '/') {
    const std::string folder = Environment("XDG_RUNTIME_DIR").value_or("");
    if (folder.empty()) return "Wayland display " + Quoted(path) + " cannot be reached (XDG_RUNTIME_DIR is not set)";
    path = folder + "/" + path;
  }
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  bool reached = false;
  if (path.size() < sizeof address.sun_path) {
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    reached = fd >= 0 && ::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
    if (fd >= 0) ::close(fd);
  }
  return reached ? "" : "Wayland display " + Quoted(path) + " cannot be reached";
}

std::string NoDisplayLine(const std::string& why) {
  return "kvintala: no display to open the window on (" + why + ")\n";
}

// "Qt's 'xcb' platform", or "Qt's platforms 'bogus', 'eglfs'" when Qt tries
// several in turn.
std::string PlatformsNamed(const std::vector<std::string>& platforms) {
  std::string names;
  for (const std::string& platform : platforms) names += (names.empty() ? "" : ", ") + Quoted(platform);
  if (platforms.empty()) return "Qt's default platform";
  return platforms.size() == 1 ? "Qt's " + names + " platform" : "Qt's platforms " + names;
}

// What the message handler holds back while the platform starts.
struct HeldMessage {
  QtMsgType type;
  std::string file, function, category;
  int line;
  QString text;
};

std::mutex gHeldMutex;
std::vector<HeldMessage> gHeld;
QtMessageHandler gPreviousHandler = nullptr;
std::string gFatalLine;

// Prints the line and ends the process at once: called where Qt would abort
// or the start hangs, with Qt half made.  Whichever thread comes first
// prints; a second one waits here until the process is gone.
[[noreturn]] void PrintAndExit(const std::string& line) {
  static std::mutex once;
  once.lock();
  for (std::size_t done = 0; done < line.size();) {
    const ssize_t n = ::write(STDERR_FILENO, line.data() + done, line.size() - done);
    if (n <= 0) break;
    done += static_cast<std::size_t>(n);
  }
  ::_exit(1);
}

// Prints the messages held so far as Qt would have printed them.
void PrintHeld() {
  std::vector<HeldMessage> held;
  {
    const std::lock_guard lock(gHeldMutex);
    held.swap(gHeld);
  }
  for (const HeldMessage& m : held) {
    const QMessageLogContext context(m.file.empty() ? nullptr : m.file.c_str(), m.line,
                                     m.function.empty() ? nullptr : m.function.c_str(),
                                     m.category.empty() ? nullptr : m.category.c_str());
    gPreviousHandler(m.type, context, m.text);
  }
}

// Whoever asks Qt for its account of the plugins (QT_DEBUG_PLUGINS=1) gets
// it, and Qt's other messages, before the line of a failed start too.
bool QtAccountAsked() { return qEnvironmentVariableIntValue("QT_DEBUG_PLUGINS") > 0; }

void HoldMessage(QtMsgType type, const QMessageLogContext& context, const QString& text) {
  // Qt aborts after a fatal message; a platform that cannot start sends one.
  if (type == QtFatalMsg) {
    if (QtAccountAsked()) {
      PrintHeld();
      gPreviousHandler(QtCriticalMsg, context, text);
    }
    PrintAndExit(gFatalLine);
  }
  const auto OrEmpty = [](const char* value) { return std::string(value != nullptr ? value : ""); };
  const std::lock_guard lock(gHeldMutex);
  gHeld.push_back({type, OrEmpty(context.file), OrEmpty(context.function),
                   OrEmpty(context.category), context.line, text});
}

}  // namespace

WindowSystemStart::WindowSystemStart(int argc, char** argv) {
  bool named = false;
  platforms_ = PlatformsNamed(PlatformsTried(argc, argv, named));
  gFatalLine = NoDisplayLine(platforms_ + " cannot be started");
  gPreviousHandler = qInstallMessageHandler(HoldMessage);
  watchdog_ = std::thread([this] {
    std::unique_lock lock(mutex_);
    if (ended_.wait_for(lock, std::chrono::seconds(kStartLimitSeconds), [this] { return !watching_; })) return;
    if (QtAccountAsked()) PrintHeld();
    PrintAndExit(NoDisplayLine(platforms_ + " did not start within " + std::to_string(kStartLimitSeconds) + " s"));
  });
}

WindowSystemStart::~WindowSystemStart() { End(true); }

bool WindowSystemStart::Started() {
  // Qt's vkkhrdisplay platform starts, takes a window of widgets and throws
  // its pixels away: it shows Vulkan surfaces only, and says so in a warning.
  // Nothing public tells that apart from a platform that shows the window, so
  // it is known by name.
  if (QGuiApplication::platformName() == "vkkhrdisplay") {
    Fail("shows Vulkan surfaces only");
    return false;
  }
  if (QGuiApplication::primaryScreen() != nullptr) return true;
  Fail("has no screen");
  return false;
}

bool WindowSystemStart::Shown(const QWidget& window) {
  const QWindow* native = window.windowHandle();
  if (native != nullptr && native->handle() != nullptr) {
    End(true);
    return true;
  }
  Fail("cannot show the window");
  return false;
}

void WindowSystemStart::Fail(const std::string& why) {
  End(QtAccountAsked());
  const std::string line =
      NoDisplayLine(PlatformsNamed({QGuiApplication::platformName().toStdString()}) + " " + why);
  std::fputs(line.c_str(), stderr);
}

void WindowSystemStart::End(bool printHeldMessages) {
  {
    const std::lock_guard lock(mutex_);
    if (!watching_) return;
    watching_ = false;
  }
  ended_.notify_all();
  watchdog_.join();
  qInstallMessageHandler(gPreviousHandler);
  if (printHeldMessages) {
    PrintHeld();
  } else {
    const std::lock_guard lock(gHeldMutex);
    gHeld.clear();
  }
}

std::string UnreachableDisplayMessage(int argc, char** argv) {
  std::string tried;
  bool named = false;
  for (const std::string& platform : PlatformsTried(argc, argv, named)) {
    std::string problem;
    if (platform == "xcb") problem = XProblem(argc, argv);
    else if (platform.starts_with("wayland")) problem = WaylandProblem();
    if (problem.empty()) return "";  // reached, or a platform Qt handles itself
    if (!tried.empty()) tried += "; ";
    tried += problem;
  }
  if (!named && tried == "DISPLAY is not set") tried = "neither DISPLAY nor WAYLAND_DISPLAY is set";
  return NoDisplayLine(tried);
}
