// SPDX-License-Identifier: GPL-3.0-or-later
#include "sound/change_lead.h"

#include <algorithm>

std::uint64_t ChangeLead::After(std::uint64_t sinkUsec, std::uint64_t ageUsec) {
  block_ = std::max(block_, sinkUsec);
  if (sinkUsec > ageUsec + kWay) return kSlack;
  // A block not yet seen whole is no smaller than a few cycles.
  return std::max(block_ + kSlack, kCycles);
}
