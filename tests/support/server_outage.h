#pragma once
// Stops the private test server and starts it again in the same folder, so
// that the other tests find it as it was; it is started again however the
// test ends.  KVINTALA_SOUND_SERVER names the server's script
// (tools/private-pulse.sh by default, "pipewire" for tools/private-pipewire.sh).
// Needs KVINTALA_SOURCE_DIR (the project root) defined.
#include <cstdlib>
#include <string>
#include <utility>

class ServerOutage {
public:
  explicit ServerOutage(std::string dir) : dir_(std::move(dir)) {}
  ~ServerOutage() {
    if (down_) End();
  }
  ServerOutage(const ServerOutage&) = delete;
  ServerOutage& operator=(const ServerOutage&) = delete;

  bool Begin() { return down_ = Run("stop"); }
  bool End() {
    down_ = !Run("start");
    return !down_;
  }

private:
  bool Run(const std::string& action) const {
    const char* kind = std::getenv("KVINTALA_SOUND_SERVER");
    const std::string script = std::string(KVINTALA_SOURCE_DIR "/tools/private-") +
                               (kind && std::string(kind) == "pipewire" ? "pipewire" : "pulse") + ".sh";
    const std::string command =
        "env -u PULSE_SERVER '" + script + "' " + action + " '" + dir_ + "' >/dev/null 2>&1";
    return std::system(command.c_str()) == 0;
  }

  std::string dir_;
  bool down_ = false;
};
