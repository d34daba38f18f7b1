// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Stops the private test server and starts it again in the same folder, so
// that the other tests find it as it was; it is started again however the
// test ends.  KVINTALA_SOUND_SERVER names the server's script
// (tools/private-pulse.sh by default, "pipewire" for tools/private-pipewire.sh).
// Needs KVINTALA_SOURCE_DIR (the project root) defined.
#include <csignal>
#include <cstdlib>
#include <fstream>
#include <string>
#include <utility>

#include <sys/types.h>

class ServerOutage {
public:
  explicit ServerOutage(std::string dir) : dir_(std::move(dir)) {}
  ~ServerOutage() {
    if (paused_ && !down_) Signal(SIGCONT);
    if (down_) End();
  }
  ServerOutage(const ServerOutage&) = delete;
  ServerOutage& operator=(const ServerOutage&) = delete;

  // The server stops answering, as a hung one would: whatever is sent to it
  // from now on stays unanswered.  Begin() then ends it.
  bool Pause() { return paused_ = Signal(SIGSTOP); }
  bool Begin() {
    if (paused_) paused_ = !Signal(SIGKILL);
    return down_ = Run("stop");
  }
  bool End() {
    down_ = !Run("start");
    return !down_;
  }

private:
  static bool OnPipeWire() {
    const char* kind = std::getenv("KVINTALA_SOUND_SERVER");
    return kind && std::string(kind) == "pipewire";
  }
  // To the process that answers the program (PipeWire's PulseAudio server).
  bool Signal(int signal) const {
    std::ifstream file(dir_ + (OnPipeWire() ? "/pipewire-pulse.pid" : "/pid"));
    pid_t pid = 0;
    return file >> pid && pid > 0 && kill(pid, signal) == 0;
  }
  bool Run(const std::string& action) const {
    const std::string script =
        std::string(KVINTALA_SOURCE_DIR "/tools/private-") + (OnPipeWire() ? "pipewire" : "pulse") + ".sh";
    const std::string command =
        "env -u PULSE_SERVER '" + script + "' " + action + " '" + dir_ + "' >/dev/null 2>&1";
    return std::system(command.c_str()) == 0;
  }

  std::string dir_;
  bool down_ = false;
  bool paused_ = false;
};
