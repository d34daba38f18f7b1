// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/window_system.h"

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>
#include <xcb/xcb.h>

#include <algorithm>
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
std::string Shown(std::string_view text) {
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
  return reached ? "" : "X display " + Shown(*display) + " cannot be reached";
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
    if (folder.empty()) return "Wayland display " + Shown(path) + " cannot be reached (XDG_RUNTIME_DIR is not set)";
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
  return reached ? "" : "Wayland display " + Shown(path) + " cannot be reached";
}

}  // namespace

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
  return "kvintala: no display to open the window on (" + tried + ")\n";
}
