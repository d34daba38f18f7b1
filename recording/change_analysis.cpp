// SPDX-License-Identifier: GPL-3.0-or-later
#include "recording/change_analysis.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <cstdlib>
#include <vector>

#include "recording/loop_match.h"

namespace {

// A run this long at the new loop's first sample is the loop, not chance.
constexpr std::size_t kFirstSampleProbe = 64;

// The new loop's first sample may equal what the old one played there (both
// silent before an impulse, both high in a square), so the old loop's run may
// end a little after it; and the end of a ramp may equal the loop's first
// samples (a square is high for a while).  Of the places around the old run's
// end where the loop starts, the one it runs on from longest is the start.
std::size_t FirstSampleAt(std::span<const std::int16_t> recording, std::size_t oldEnd, std::size_t window,
                          std::span<const std::int16_t> loop, Resume resume) {
  std::size_t best = recording.size(), bestRun = 0;
  const std::size_t last = std::min(recording.size(), oldEnd + 2 * window);
  for (std::size_t j = oldEnd > window ? oldEnd - window : 0; j < last; ++j) {
    if (recording[j] != loop[0]) continue;
    const std::size_t past = j < oldEnd ? oldEnd - j : 0;
    const std::size_t run = TimelineRun(recording, j, loop, 0, resume);
    if (run >= std::min(past + kFirstSampleProbe, recording.size() - j) && run > bestRun) {
      best = j;
      bestRun = run;
    }
  }
  return best;
}

// Where `loop` plays at or after `from`, and at which index: a loop with
// repeats inside (a sine, a square) matches at several indexes first; the one
// that runs on longest along the loop's timeline is the one playing.
std::optional<LoopFound> LongestFound(std::span<const std::int16_t> recording, std::size_t from,
                                      std::span<const std::int16_t> loop, Resume resume) {
  auto found = LoopFinder(loop).Find(recording, from);
  if (!found) return std::nullopt;
  found->length = 0;
  for (std::size_t k = 0; k < loop.size(); ++k) {
    if (loop[k] != recording[found->start]) continue;
    const std::size_t length = TimelineRun(recording, found->start, loop, k, resume);
    if (length > found->length) {
      found->phase = k;
      found->length = length;
    }
  }
  return found;
}

}  // namespace

int AllowedStep(int ownStep, std::size_t ramp) {
  const double gainStep = std::sin(std::numbers::pi / (2.0 * static_cast<double>(ramp + 1)));
  return ownStep + static_cast<int>(std::ceil(gainStep * 65535.0)) + 1;
}

int LargestStep(std::span<const std::int16_t> samples) {
  int largest = 0;
  for (std::size_t i = 1; i < samples.size(); ++i) largest = std::max(largest, std::abs(samples[i] - samples[i - 1]));
  return largest;
}

int LargestLoopStep(std::span<const std::int16_t> loop) {
  if (loop.empty()) return 0;
  return std::max(LargestStep(loop), std::abs(loop.front() - loop.back()));
}

std::size_t LongestZeroRun(std::span<const std::int16_t> samples) {
  std::size_t longest = 0, run = 0;
  for (const std::int16_t s : samples) {
    run = s == 0 ? run + 1 : 0;
    longest = std::max(longest, run);
  }
  return longest;
}

std::size_t LongestLoopZeroRun(std::span<const std::int16_t> loop) {
  if (std::all_of(loop.begin(), loop.end(), [](std::int16_t s) { return s == 0; })) return loop.size();
  // Twice over, so that a run across the end counts whole.
  std::vector<std::int16_t> twice(loop.begin(), loop.end());
  twice.insert(twice.end(), loop.begin(), loop.end());
  return LongestZeroRun(twice);
}

std::optional<ChangeHeard> FindChange(std::span<const std::int16_t> recording, std::size_t from,
                                      std::span<const std::int16_t> oldLoop,
                                      std::span<const std::int16_t> newLoop, bool fromFirstSample,
                                      std::size_t window, Resume resume) {
  if (oldLoop.empty() || newLoop.empty()) return std::nullopt;
  const auto old = LongestFound(recording, from, oldLoop, resume);
  if (!old) return std::nullopt;
  ChangeHeard heard{};
  heard.oldEnd = old->start + old->length;
  if (fromFirstSample) {
    heard.newStart = FirstSampleAt(recording, heard.oldEnd, window, newLoop, resume);
    if (heard.newStart == recording.size()) return std::nullopt;
    heard.newPhase = 0;
  } else {
    const auto found = LongestFound(recording, heard.oldEnd, newLoop, resume);
    if (!found) return std::nullopt;
    heard.newStart = found->start;
    heard.newPhase = found->phase;
  }
  heard.newLength = TimelineRun(recording, heard.newStart, newLoop, heard.newPhase, resume);
  const std::size_t begin = heard.oldEnd > window ? heard.oldEnd - window : 0;
  const std::size_t end = std::min(recording.size(), heard.newStart + window);
  heard.stepAtChange = LargestStep(recording.subspan(begin, end - begin));
  // A new loop that starts as the old one goes on ends the old one there.
  heard.oldEnd = std::min(heard.oldEnd, heard.newStart);
  heard.zeroRun = LongestZeroRun(recording.subspan(heard.oldEnd, heard.newStart - heard.oldEnd));
  return heard;
}
