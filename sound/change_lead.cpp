// SPDX-License-Identifier: GPL-3.0-or-later
#include "sound/change_lead.h"

#include <algorithm>

// Keeps the largest sink latency seen and turns it into a change's lead.
void ChangeLead::Observe(std::uint64_t sinkUsec) { block_ = std::max(block_, sinkUsec); }

std::uint64_t ChangeLead::After(std::uint64_t sinkUsec, std::uint64_t ageUsec) {
  Observe(sinkUsec);
  // Strictly more: at age 2000, a latency of 5000 falls through.
  if (sinkUsec > ageUsec + kWay) return kSlack;
  if (block_ == 0) return kCycle;
  return std::max(block_ + kSlack, kLeastBlock);
}
