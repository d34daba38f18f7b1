// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// This process's resident memory in bytes, as the system counts it, now and
// at its highest.
#include <cstddef>
#include <fstream>
#include <string>

#include <unistd.h>

inline std::size_t ResidentBytes() {
  std::ifstream statm("/proc/self/statm");
  std::size_t total = 0, resident = 0;
  statm >> total >> resident;
  return resident * static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
}

// The system counts the highest from here on afresh: a copy that lives only
// for a moment shows in PeakResidentBytes, where ResidentBytes may miss it.
inline void ResetPeakResident() { std::ofstream("/proc/self/clear_refs") << "5"; }

// The most this process has held resident since it started or since
// ResetPeakResident.
inline std::size_t PeakResidentBytes() {
  std::ifstream status("/proc/self/status");
  for (std::string key; status >> key;) {
    if (key == "VmHWM:") {
      std::size_t kilobytes = 0;
      status >> kilobytes;
      return kilobytes * 1024;
    }
    status.ignore(4096, '\n');
  }
  return 0;
}
