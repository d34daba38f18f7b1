// SPDX-License-Identifier: GPL-3.0-or-later
#include "sound/model/change_lead.h"

#include <algorithm>

void ChangeLead::Observe(std::uint64_t sinkUsec) {
  if (sinkUsec <= kLongestBlock) block_ = std::max(block_, sinkUsec);
}

std::uint64_t ChangeLead::After(std::uint64_t sinkUsec, std::uint64_t ageUsec) {
  Observe(sinkUsec);
  const std::uint64_t landed = ageUsec + kWay;  // from the answer to the rewrite there
  if (sinkUsec > landed) return kSlack;
  // The sink takes its next block when what it holds has played, and one
  // block more every block after that, until the rewrite is there.  PipeWire's
  // graph may take its next cycle at once; a cycle is at most the latency the
  // stream asked for.
  const std::uint64_t block =
      block_ == 0 ? (asked_ ? asked_ : kCycle) : std::max(block_, asked_ ? asked_ : kLeastBlock);
  const std::uint64_t blocksTaken = (landed - sinkUsec) / block + 1;
  return blocksTaken * block + kSlack;
}
