// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Finding a looped signal in a recording of the sink's monitor.  A recording
// starts a few milliseconds into a stream, so a loop is found by its content:
// the phase is the loop index that a recorded sample plays.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

// Nonzero pseudo-random samples from a seed: no stretch of it repeats, so a
// recording of it aligns one way only, and silence is never part of it.
std::vector<std::int16_t> DistinctPattern(std::size_t count, std::uint32_t seed);

// Index of the first zero sample at or after `from`; recording.size() if none.
// Within a recording of a DistinctPattern loop, that is a gap.
std::size_t FirstSilence(std::span<const std::int16_t> recording, std::size_t from = 0);
// Index of the first nonzero sample at or after `from`; recording.size() if none.
std::size_t FirstSound(std::span<const std::int16_t> recording, std::size_t from = 0);

// How many samples from recording[from] on equal the loop played from `phase`
// (within `tolerance`: a loop the server scaled is matched to its own
// rounding of each sample).
std::size_t MatchingRun(std::span<const std::int16_t> recording, std::size_t from,
                        std::span<const std::int16_t> loop, std::size_t phase, int tolerance = 0);

// The longest stretch of silence a cycle PipeWire's graph misses leaves in a
// stream whose samples were all there in time (256 samples seen at 48000 Hz).
constexpr std::size_t kLongestServerGap = 2048;

// The sound server's own word that its graph missed a cycle where a recording
// breaks (PipeWire's error counters, tests/support/server_misses.h).  A
// PulseAudio null sink runs on the server's own timer and misses none: there
// a recording holds every sample of the loop in order, or the player failed.
class ServerMisses {
public:
  virtual ~ServerMisses() = default;
  // The server's report of a missed cycle at recording sample `at` (within
  // what its timing allows), as a line for the log; nothing when it reports
  // none there.
  virtual std::optional<std::string> MissAt(std::size_t at) const = 0;
  // Where a break is not forgiven, what the server's word nearest to it is,
  // however far: for the failure's message.
  virtual std::string NearestMiss(std::size_t) const { return "none"; }
  // The recording's rate: at most one miss per kSecondsPerForgivenMiss of
  // recording is forgiven, whatever the server says.
  virtual std::uint32_t Rate() const = 0;
};
constexpr std::size_t kSecondsPerForgivenMiss = 5;

// What a recording may hold besides the loop.  InTime: nothing, the loop
// plays sample for sample.  With a server's word: a missed cycle where the
// server reports one, after which PipeWire plays the stream late, up to where
// it stopped, or the monitor lacks whole cycles (128 samples or a multiple)
// and finds the loop ahead, with or without a silence first.  A silence the
// loop comes back after is a cycle at least (128 samples).
struct Resume {
  const ServerMisses* misses = nullptr;
  // Where the matched samples begin in what the server's word counts (a
  // recording's part, or one channel of it from a frame on).
  std::size_t offset = 0;
  static const Resume InTime;
  bool operator==(const Resume&) const = default;
};
inline constexpr Resume Resume::InTime{};

// The moves of the loop's timeline that missed cycles may leave after a
// silence of `silence` samples, nearest first: late by 1 up to the silence,
// then ahead by whole 128-sample cycles up to kLongestServerGap.
std::vector<std::ptrdiff_t> MissedCycleMoves(std::size_t silence);
// A match at a moved place counts from this many samples on (or to the end
// of the recording): a single equal sample may be chance.
constexpr std::size_t kMovedMatch = 32;

// How many samples from recording[from] on follow the loop from `phase` on its
// own timeline.  Only where `resume` holds the server's word, and at most once
// per kSecondsPerForgivenMiss of recording, does a missed cycle not end it
// (the resumes above; also such a silence that the recording ends in); each
// one forgiven is told on stderr with the server's evidence.
std::size_t TimelineRun(std::span<const std::int16_t> recording, std::size_t from,
                        std::span<const std::int16_t> loop, std::size_t phase, Resume resume = Resume::InTime,
                        int tolerance = 0);

struct LoopFound {
  std::size_t start;   // recording index of the first matching sample
  std::size_t phase;   // loop index that sample plays
  std::size_t length;  // samples matching without a break from start on
};

// Where the loop first sounds at or after `from`, whatever plays before it.
class LoopFinder {
public:
  // Long enough that a stretch of a DistinctPattern matches at one phase only.
  static constexpr std::size_t kProbeLength = 32;
  explicit LoopFinder(std::span<const std::int16_t> loop);
  // `atLeast`: how many samples must follow the loop for a place to count.
  // Where another signal passes close to the loop's own (a sweep through a
  // sine's frequency), a few dozen of its samples may equal the loop's.
  std::optional<LoopFound> Find(std::span<const std::int16_t> recording, std::size_t from = 0,
                                std::size_t atLeast = kProbeLength) const;
  std::span<const std::int16_t> Loop() const { return loop_; }

private:
  std::span<const std::int16_t> loop_;
  std::vector<std::pair<std::int16_t, std::size_t>> phasesByValue_;  // sorted
};

// What the recording holds where a loop stops following its own timeline at
// `end` (which would play `phaseAtEnd` next): how long a silence, and whether
// the loop comes back and how far behind its timeline (see Resume); a stream
// that went stays silent.  For failure messages.
std::string DescribeBreak(std::span<const std::int16_t> recording, std::span<const std::int16_t> loop,
                          std::size_t end, std::size_t phaseAtEnd);
