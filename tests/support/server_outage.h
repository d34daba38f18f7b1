#pragma once
// Stops the private test server and starts it again in the same folder, so
// that the other tests find it as it was; it is started again however the
// test ends.  Needs KVINTALA_SOURCE_DIR (the project root) defined.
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
    const std::string command = "env -u PULSE_SERVER '" KVINTALA_SOURCE_DIR
                                "/tools/private-pulse.sh' " + action + " '" + dir_ + "'";
    return std::system(command.c_str()) == 0;
  }

  std::string dir_;
  bool down_ = false;
};
