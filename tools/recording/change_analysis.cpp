/*
 * Judges from a recording how a switch between two loops sounded. FindChange follows the old loop
 * to its end, looks for the new one from there, then measures the largest jump and the longest
 * silence around the switch. The loop variants of those measures give what a loop has by itself,
 * seam included, for comparison.
 */
#include "tools/recording/change_analysis.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "tools/recording/loop_match.h"

namespace {

// A run this long at the new loop's first sample is the loop, not chance.
constexpr std::size_t kFirstSampleProbe = 64;

// Comparing one sample first spares a full match at most positions. Returns the recording's size
// when nothing fits; loop must not be empty.
std::size_t FirstSampleAt(std::span<const std::int16_t> recording, std::size_t from,
                          std::span<const std::int16_t> loop) {
  for (std::size_t j = from; j < recording.size(); ++j) {
    if (recording[j] != loop[0]) continue;
    // Near the end fewer than 64 samples remain, so a match up to the end is enough.
    const std::size_t need = std::min(kFirstSampleProbe, recording.size() - j);
    if (MatchingRun(recording, j, loop, 0) >= need) return j;
  }
  return recording.size();
}

}  // namespace

int LargestStep(std::span<const std::int16_t> samples) {
  int largest = 0;
  for (std::size_t i = 1; i < samples.size(); ++i) largest = std::max(largest, std::abs(samples[i] - samples[i - 1]));
  return largest;
}

int LargestLoopStep(std::span<const std::int16_t> loop) {
  if (loop.empty()) return 0;
  // The jump from the last sample back to the first counts too, as the loop repeats.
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
  // Doubling a silent loop would report twice its length. An empty loop also ends here, with 0.
  if (std::all_of(loop.begin(), loop.end(), [](std::int16_t s) { return s == 0; })) return loop.size();
  // Twice over, so that a run across the end counts whole.
  std::vector<std::int16_t> twice(loop.begin(), loop.end());
  // For example 0 0 5 0 becomes 0 0 5 0 0 0 5 0, whose longest run is 3, not 2.
  twice.insert(twice.end(), loop.begin(), loop.end());
  return LongestZeroRun(twice);
}

std::optional<ChangeHeard> FindChange(std::span<const std::int16_t> recording, std::size_t from,
                                      std::span<const std::int16_t> oldLoop,
                                      std::span<const std::int16_t> newLoop, bool fromFirstSample,
                                      std::size_t window) {
  if (oldLoop.empty() || newLoop.empty()) return std::nullopt;
  const auto old = LoopFinder(oldLoop).Find(recording, from);
  if (!old) return std::nullopt;
  ChangeHeard heard{};
  heard.oldEnd = old->start + TimelineRun(recording, old->start, oldLoop, old->phase);
  if (fromFirstSample) {
    heard.newStart = FirstSampleAt(recording, heard.oldEnd, newLoop);
    if (heard.newStart == recording.size()) return std::nullopt;
    heard.newPhase = 0;
  } else {
    const auto found = LoopFinder(newLoop).Find(recording, heard.oldEnd);
    if (!found) return std::nullopt;
    heard.newStart = found->start;
    heard.newPhase = found->phase;
  }
  heard.newLength = TimelineRun(recording, heard.newStart, newLoop, heard.newPhase);
  // Unsigned subtraction would wrap for a change near the start: with window 480 and oldEnd 300,
  // begin is 0.
  const std::size_t begin = heard.oldEnd > window ? heard.oldEnd - window : 0;
  const std::size_t end = std::min(recording.size(), heard.newStart + window);
  heard.stepAtChange = LargestStep(recording.subspan(begin, end - begin));
  heard.zeroRun = LongestZeroRun(recording.subspan(heard.oldEnd, heard.newStart - heard.oldEnd));
  return heard;
}
