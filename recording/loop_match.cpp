// SPDX-License-Identifier: GPL-3.0-or-later
#include "recording/loop_match.h"

#include <algorithm>
#include <cstdlib>
#include <cstdio>
#include <fstream>
#include <mutex>
#include <random>
#include <set>
#include <string>
#include <string_view>
#include <utility>

namespace {

// PipeWire's graph cycles are 128 samples or a multiple of it.
constexpr std::size_t kCycleStep = 128;

}  // namespace

std::vector<std::int16_t> DistinctPattern(std::size_t count, std::uint32_t seed) {
  std::mt19937 random(seed);
  std::uniform_int_distribution<int> magnitude(1000, 30000);
  std::vector<std::int16_t> pattern(count);
  for (auto& sample : pattern) {
    const int m = magnitude(random);
    sample = static_cast<std::int16_t>((random() & 1) ? m : -m);
  }
  return pattern;
}

std::size_t FirstSilence(std::span<const std::int16_t> recording, std::size_t from) {
  const auto begin = recording.begin() + std::min(from, recording.size());
  return std::find(begin, recording.end(), 0) - recording.begin();
}

std::size_t FirstSound(std::span<const std::int16_t> recording, std::size_t from) {
  const auto begin = recording.begin() + std::min(from, recording.size());
  return std::find_if(begin, recording.end(), [](std::int16_t s) { return s != 0; }) -
         recording.begin();
}

std::size_t MatchingRun(std::span<const std::int16_t> recording, std::size_t from,
                        std::span<const std::int16_t> loop, std::size_t phase, int tolerance) {
  std::size_t n = 0;
  while (from + n < recording.size() && std::abs(recording[from + n] - loop[(phase + n) % loop.size()]) <= tolerance)
    ++n;
  return n;
}

std::vector<std::ptrdiff_t> MissedCycleMoves(std::size_t silence) {
  std::vector<std::ptrdiff_t> moves;
  for (std::size_t late = 1; late <= silence; ++late) moves.push_back(-static_cast<std::ptrdiff_t>(late));
  for (std::size_t ahead = kCycleStep; ahead <= kLongestServerGap; ahead += kCycleStep)
    moves.push_back(static_cast<std::ptrdiff_t>(ahead));
  return moves;
}

namespace {

// How many samples from recording[at] on follow the loop, which would play
// `onTime` there had nothing been missed, after `silence` zeros; and how far
// ahead (positive) or behind the loop's own count moved: in time, or any of
// MissedCycleMoves.
struct Resumed {
  std::size_t on = 0;
  std::ptrdiff_t shift = 0;
};
Resumed ResumeAt(std::span<const std::int16_t> recording, std::size_t at, std::span<const std::int16_t> loop,
                 std::size_t onTime, std::size_t silence, int tolerance) {
  const auto size = static_cast<std::ptrdiff_t>(loop.size());
  const auto run = [&](std::ptrdiff_t shift) {
    const auto phase = ((static_cast<std::ptrdiff_t>(onTime) + shift) % size + size) % size;
    const std::size_t on = MatchingRun(recording, at, loop, static_cast<std::size_t>(phase), tolerance);
    return shift == 0 || on >= std::min(kMovedMatch, recording.size() - at) ? on : 0;
  };
  if (silence > 0)
    if (const std::size_t on = run(0)) return {on, 0};
  for (const std::ptrdiff_t shift : MissedCycleMoves(silence))
    if (const std::size_t on = run(shift)) return {on, shift};
  return {};
}

// The test this process runs: the program's name and its --gtest_filter, as
// ctest starts each test case.
std::string RunningTest() {
  std::ifstream in("/proc/self/cmdline", std::ios::binary);
  std::string name;
  for (std::string arg; std::getline(in, arg, '\0');) {
    if (name.empty())
      name = arg.substr(arg.rfind('/') + 1);
    else if (arg.starts_with("--gtest_filter="))
      name += " " + arg.substr(std::string_view("--gtest_filter=").size());
  }
  return name;
}

// The server's word names its miss and may end with how far that lies from
// the break ("... (8 ms from the break)"): the same miss, however far.
std::string MissNamed(const std::string& word) {
  const std::size_t cut = word.rfind(" (");
  return cut != std::string::npos && word.ends_with(" from the break)") ? word.substr(0, cut) : word;
}

// Each forgiven miss once on stderr, however often a test matches the same
// recording (some match it from every sample of a stretch, and forgive the
// same miss of the server's at each: `key` is the server's word); and with the
// test's name at the end of the file that KVINTALA_FORGIVEN_LOG names: ctest
// shows a passing test's output only on request, and the test command lists
// from that file every miss a run forgave.  A break not forgiven for want of
// the server's word is told on stderr as well, with the word nearest to it,
// for the failure's message.
enum class Told { Forgiven, NotForgiven };
void Tell(Told what, const std::string& line, const std::string& key) {
  static std::mutex mutex;
  static std::set<std::pair<Told, std::string>> told;
  std::lock_guard guard(mutex);
  if (!told.emplace(what, key).second) return;
  std::fprintf(stderr, "%s\n", line.c_str());
  const char* log = std::getenv("KVINTALA_FORGIVEN_LOG");
  if (what == Told::Forgiven && log && *log)
    std::ofstream(log, std::ios::app) << RunningTest() << ": " << line << '\n';
}

}  // namespace

std::size_t TimelineRun(std::span<const std::int16_t> recording, std::size_t from,
                        std::span<const std::int16_t> loop, std::size_t phase, Resume resume, int tolerance) {
  std::size_t n = MatchingRun(recording, from, loop, phase, tolerance);
  if (!resume.misses) return n;
  const std::size_t perMiss = kSecondsPerForgivenMiss * resume.misses->Rate();
  const std::size_t forgivable = std::max<std::size_t>(1, (recording.size() + perMiss - 1) / perMiss);
  std::size_t forgiven = 0;
  // `n` counts the recording's samples, `played` the loop's: the two part
  // where the server missed cycles.
  std::size_t played = n;
  while (from + n < recording.size()) {
    std::size_t silence = 0;
    while (from + n + silence < recording.size() && silence <= kLongestServerGap &&
           recording[from + n + silence] == 0)
      ++silence;
    if (silence > kLongestServerGap || forgiven == forgivable) return n;
    const auto evidence = resume.misses->MissAt(resume.offset + from + n);
    if (!evidence) {
      const std::string line = "not forgiven: a break at recording sample " +
                               std::to_string(resume.offset + from + n) + " (" + std::to_string(silence) +
                               " samples of silence); the server's nearest word: " +
                               resume.misses->NearestMiss(resume.offset + from + n);
      Tell(Told::NotForgiven, line, line);
      return n;
    }
    const std::size_t at = from + n + silence;
    std::string how;
    Resumed resumed;
    if (at == recording.size()) {
      // A silence the recording ends in may be such a miss, cut short.
      resumed.on = 0;
      how = std::to_string(silence) + " samples of silence to the end";
    } else {
      if (silence > 0 && silence < kCycleStep) return n;
      resumed = ResumeAt(recording, at, loop, (phase + played + silence) % loop.size(), silence, tolerance);
      if (resumed.on == 0) return n;
      how = (silence > 0 ? std::to_string(silence) + " samples of silence, then" : std::string("no silence,")) +
            " the loop " +
            (resumed.shift == 0  ? std::string("in time")
             : resumed.shift < 0 ? std::to_string(-resumed.shift) + " samples late"
                                 : std::to_string(resumed.shift) + " samples ahead");
    }
    ++forgiven;
    Tell(Told::Forgiven,
         "forgiven: a missed cycle at recording sample " + std::to_string(resume.offset + from + n) + " (" + how +
             "); the server's word: " + *evidence,
         MissNamed(*evidence));
    played = static_cast<std::size_t>(static_cast<std::ptrdiff_t>(played + silence) + resumed.shift) + resumed.on;
    n += silence + resumed.on;
  }
  return n;
}

LoopFinder::LoopFinder(std::span<const std::int16_t> loop) : loop_(loop) {
  phasesByValue_.reserve(loop.size());
  for (std::size_t k = 0; k < loop.size(); ++k) phasesByValue_.emplace_back(loop[k], k);
  std::sort(phasesByValue_.begin(), phasesByValue_.end());
}

std::optional<LoopFound> LoopFinder::Find(std::span<const std::int16_t> recording, std::size_t from,
                                          std::size_t atLeast) const {
  if (loop_.empty()) return std::nullopt;
  for (std::size_t i = from; i + atLeast <= recording.size(); ++i) {
    const auto candidates = std::equal_range(
        phasesByValue_.begin(), phasesByValue_.end(), std::pair{recording[i], std::size_t{0}},
        [](const auto& a, const auto& b) { return a.first < b.first; });
    for (auto c = candidates.first; c != candidates.second; ++c) {
      const std::size_t length = MatchingRun(recording, i, loop_, c->second);
      if (length >= atLeast) return LoopFound{i, c->second, length};
    }
  }
  return std::nullopt;
}

std::string DescribeBreak(std::span<const std::int16_t> recording, std::span<const std::int16_t> loop,
                          std::size_t end, std::size_t phaseAtEnd) {
  if (end >= recording.size()) return "no break";
  std::string text = "at sample " + std::to_string(end) + " of " + std::to_string(recording.size()) + ": ";
  const std::size_t sound = FirstSound(recording, end);
  if (sound == recording.size()) return text + "silence to the end";
  if (sound > end) text += std::to_string(sound - end) + " samples of silence, then ";
  const auto again = LoopFinder(loop).Find(recording, sound);
  if (!again) return text + "something other than the loop to the end";
  if (again->start > sound) text += std::to_string(again->start - sound) + " samples of something else, then ";
  const std::size_t onTime = (phaseAtEnd + (again->start - end)) % loop.size();
  const std::size_t behind = (onTime + loop.size() - again->phase) % loop.size();
  return text + "the loop again at sample " + std::to_string(again->start) + ", " + std::to_string(behind) +
         " samples behind its timeline (of a " + std::to_string(loop.size()) + "-sample loop)";
}
