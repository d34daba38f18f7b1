// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// This process's resident memory in bytes, as the system counts it.
#include <cstddef>
#include <fstream>

#include <unistd.h>

inline std::size_t ResidentBytes() {
  std::ifstream statm("/proc/self/statm");
  std::size_t total = 0, resident = 0;
  statm >> total >> resident;
  return resident * static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
}
