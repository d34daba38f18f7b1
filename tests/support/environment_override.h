// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// One environment variable set for a scope, and put back as it was after it.
#include <cstdlib>
#include <optional>
#include <string>

class EnvironmentOverride {
public:
  EnvironmentOverride(const char* name, const char* value) : name_(name) {
    if (const char* old = std::getenv(name)) old_ = old;
    setenv(name, value, 1);
  }
  ~EnvironmentOverride() {
    if (old_)
      setenv(name_, old_->c_str(), 1);
    else
      unsetenv(name_);
  }
  EnvironmentOverride(const EnvironmentOverride&) = delete;
  EnvironmentOverride& operator=(const EnvironmentOverride&) = delete;

private:
  const char* name_;
  std::optional<std::string> old_;
};

// No sound server answers at this address.
inline constexpr const char* kNoServer = "unix:/nonexistent/kvintala/native";
