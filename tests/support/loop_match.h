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

// How many samples from recording[from] on equal the loop played from `phase`.
std::size_t MatchingRun(std::span<const std::int16_t> recording, std::size_t from,
                        std::span<const std::int16_t> loop, std::size_t phase);

// The longest stretch of silence the server itself leaves in a stream whose
// samples were all there in time: PipeWire's graph now and then misses a cycle
// (256 samples seen at 48000 Hz).
constexpr std::size_t kLongestServerGap = 1024;

// Where the loop may go on after such a silence.  PulseAudio goes on at the
// sample the stream would have reached.  PipeWire's graph misses cycles now
// and then (idle, or often without realtime priority, as in a container): of
// the stream, which then goes on later, up to where it stopped; or of the
// monitor, whose recording then lacks whole cycles (128 samples or a
// multiple) and finds the loop ahead, with or without a silence first.  A
// player whose queue ran dry resumes late too, but the server reports that as
// an underflow: only without one are such breaks the server's.
enum class Resume { InTime, AcrossMissedCycles };

// The moves of the loop's timeline that missed cycles may leave after a
// silence of `silence` samples, nearest first: late by 1 up to the silence,
// then ahead by whole 128-sample cycles up to kLongestServerGap.
std::vector<std::ptrdiff_t> MissedCycleMoves(std::size_t silence);
// A match at a moved place counts from this many samples on (or to the end
// of the recording): a single equal sample may be chance.
constexpr std::size_t kMovedMatch = 32;

// The resumes that clear the player: across missed cycles only on a server
// that misses them (KVINTALA_SERVER_MISSES_CYCLES=1, which tools/test.sh sets
// for PipeWire) and only if the player's queue never ran dry.
Resume ServerResume(bool playerRanDry);

// How many samples from recording[from] on follow the loop from `phase` on its
// own timeline, counting silences of at most kLongestServerGap samples after
// which the loop goes on as `resume` allows (where delays are allowed, also
// such a silence that the recording ends in).
std::size_t TimelineRun(std::span<const std::int16_t> recording, std::size_t from,
                        std::span<const std::int16_t> loop, std::size_t phase, Resume resume = Resume::InTime);

struct LoopFound {
  std::size_t start;   // recording index of the first matching sample
  std::size_t phase;   // loop index that sample plays
  std::size_t length;  // samples matching without a break from start on
};

// Where the loop first sounds at or after `from`, whatever plays before it.
class LoopFinder {
public:
  explicit LoopFinder(std::span<const std::int16_t> loop);
  std::optional<LoopFound> Find(std::span<const std::int16_t> recording, std::size_t from = 0) const;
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

// Whether the break at `end` looks like the server's own: a silence of at most
// kLongestServerGap samples, straight after which the loop sounds again at
// whatever place.  PipeWire's graph misses cycles so, and may then play the
// stream a cycle late or skip a cycle of it.
// Only together with the player's word that its queue never ran dry (no
// underflow) does it clear the player: it then justifies recording anew.
bool IsServerGap(std::span<const std::int16_t> recording, std::span<const std::int16_t> loop, std::size_t end);
