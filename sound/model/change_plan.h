// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The player's change planner: which change waits for the server's read
// position, and where on the stream it starts once the answer is there.
// libpulse-free: it works from the figures of the stream's timing answer and
// of the player's queue, so that it can be tried with made-up answers.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>

#include "sound/model/change_lead.h"

// A change waits for the server's read position, where it is written.
enum class Change {
  InPlace,    // the same loop with other samples: a crossfade
  NewSignal,  // the wished loop from its first sample, after a ramp
  Silence,    // fade out and stay silent on the same stream
  Handover,   // fade out, then a new stream of the wished shape
  End,        // fade out, then no stream
};

// The change that waits once `asked` comes while `pending` still waits.  The
// latest wins, but a new signal is not taken back by a crossfade in place (the
// crossfade's samples are the new signal's), and a new stream is not taken
// back by a change that a new stream carries anyway.
Change MergeChange(std::optional<Change> pending, Change asked);

// The longest fade-out, in microseconds (5 ms).
inline constexpr std::uint64_t kRampUsec = 5'000;

// What a timing answer says, in the stream's bytes and microseconds.
struct TimingAnswer {
  std::int64_t readIndex;  // bytes the server has read of the stream
  std::uint64_t sinkUsec;  // what the device held of the stream then
};

// The player's queue on that stream.
struct QueueExtent {
  std::int64_t written;    // bytes written so far
  std::int64_t leadInEnd;  // bytes: where the stream's leading silence ends
  std::uint32_t sampleRate;
  std::size_t frameSize;   // bytes
};

struct ChangePlace {
  std::int64_t read;  // the answer's read position, in whole frames' bytes
  std::int64_t from;  // where the change starts, in bytes (a frame's start)
  // Microseconds after the answer by which the change's ramp has played.
  std::uint64_t playedAfterUsec;
};

// Where a change starts: as close past the read position as the server takes
// it whole (ChangeLead), never past what is written (after an underrun
// nothing is queued: the change starts with the next write) and never in the
// leading silence.  Working the change out takes a while, and a busy machine
// may stop the player's thread in the middle: `workOut` is given each start
// tried (in frames), and if the answer has grown so old meanwhile (`age`, in
// microseconds, read again after each try) that the sink may take that start
// before the rewrite lands, the change moves past what the sink takes first
// (three tries at most).
ChangePlace PlaceChange(ChangeLead& lead, const TimingAnswer& answer, const QueueExtent& queue,
                        const std::function<std::uint64_t()>& age,
                        const std::function<void(std::int64_t fromFrame)>& workOut);

// The server's conversions between stream bytes and time (pa_usec_to_bytes,
// pa_bytes_to_usec): whole frames, rounded down.
std::int64_t BytesFor(std::uint64_t usec, std::uint32_t sampleRate, std::size_t frameSize);
std::uint64_t UsecFor(std::int64_t bytes, std::uint32_t sampleRate, std::size_t frameSize);
