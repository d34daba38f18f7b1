#include "app/window_system.h"

#include <cstdlib>
#include <string_view>

const char* const kNoDisplayMessage =
    "kvintala: no display to open the window on (neither DISPLAY nor WAYLAND_DISPLAY is set)\n";

namespace {

bool Set(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr && *value != '\0';
}

}  // namespace

bool WindowSystemNamed(int argc, char** argv) {
  if (Set("DISPLAY") || Set("WAYLAND_DISPLAY") || Set("QT_QPA_PLATFORM")) return true;
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    if (arg == "-platform" || arg == "--platform") return true;
  }
  return false;
}
