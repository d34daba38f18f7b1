// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What a listener hears where one loop gives way to another, measured on a
// recording of the sink's monitor: the largest step between neighbouring
// samples around the change next to the largest step each loop takes on its
// own, the zeros inserted between them, and whether the new loop plays
// bit-exact once the change is over.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

#include "recording/loop_match.h"

// Largest |s[i+1] - s[i]|.
int LargestStep(std::span<const std::int16_t> samples);
// The same for a loop played over and over: the step from its last sample
// back to its first counts too.
int LargestLoopStep(std::span<const std::int16_t> loop);
// The largest step a change between loops too slow for the ramp may take:
// where neither loop's own steps can bridge what lies between them within
// `ramp` samples, the ramp stays a raised cosine, whose gain moves by at most
// sin(pi / (2 (ramp + 1))) a sample, times how far apart the two signals
// stand (up to the full 16-bit range): 429 at 48000 Hz over the loops' own.
int AllowedStep(int ownStep, std::size_t ramp);

// Longest run of zero samples.
std::size_t LongestZeroRun(std::span<const std::int16_t> samples);
// The same for a loop played over and over.
std::size_t LongestLoopZeroRun(std::span<const std::int16_t> loop);

struct ChangeHeard {
  std::size_t oldEnd;     // first recorded sample that is no longer the old loop
  std::size_t newStart;   // first recorded sample of the new loop's steady run
  std::size_t newPhase;   // the new loop's index there
  std::size_t newLength;  // samples of the new loop from newStart on, bit-exact
  int stepAtChange;       // largest neighbour step within the window around the change
  std::size_t zeroRun;    // longest run of zeros from oldEnd to newStart
};

// Finds the change from `oldLoop` to `newLoop` in `recording`, searching from
// `from` (where the old loop plays).  With `fromFirstSample` the new loop
// must start at its index 0 (a change of signal); otherwise at any index (a
// change in place).  `window` is how far around the change steps count
// (10 ms at the rate).  Nothing when either loop is not found in order.
std::optional<ChangeHeard> FindChange(std::span<const std::int16_t> recording, std::size_t from,
                                      std::span<const std::int16_t> oldLoop,
                                      std::span<const std::int16_t> newLoop, bool fromFirstSample,
                                      std::size_t window, Resume resume = Resume::InTime);
