// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The player's queue at the server: what it writes of its program, where the
// stream's written end is, and how much it keeps queued, which grows after
// the server finds the queue empty.  Runs on the loop thread with the loop
// lock held; the figures for tests and tools are read from any thread.
#include <array>
#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include <pulse/def.h>
#include <pulse/sample.h>

#include "format/output_channels.h"

class LoopProgram;
struct pa_stream;

class PlayQueue {
public:
  PlayQueue();
  // A new stream: nothing written yet.
  void Reset();
  // The stream is no longer the player's: the times of its write requests
  // say nothing of the next one's.  What was written stays known, for the
  // fade-out that is yet to be written to it.
  void StreamGone() { writes_.fill(std::nullopt); }
  // The buffer a stream that asks the device for `sinkLatency` is opened
  // with, or grown to.
  pa_buffer_attr Buffer(pa_usec_t sinkLatency, const pa_sample_spec& sampleSpec) const;

  // Writes `bytes` of `program` (spread over `channels`) at stream byte
  // `from`; where that lies before the written end, what is queued there is
  // replaced.
  void Write(pa_stream* s, std::int64_t from, std::size_t bytes, const LoopProgram& program,
             OutputChannels channels);
  // The server asks for more: written at the end, and the time noted.
  void Requested(pa_stream* s, std::size_t bytes, const LoopProgram& program, OutputChannels channels);
  // The server found the queue empty: the machine stalled longer than the
  // queue lasts, so the queue grows (see the .cpp).
  void Underflowed(pa_stream* s, pa_usec_t sinkLatency);

  std::int64_t Written() const { return written_; }
  std::chrono::milliseconds Target() const;  // what is kept queued now
  int Underflows() const { return underflows_; }

private:
  using Clock = std::chrono::steady_clock;

  std::int64_t written_ = 0;  // stream bytes written so far
  std::vector<std::int16_t> mono_;  // scratch for a write
  std::atomic<pa_usec_t> request_;
  std::atomic<int> underflows_{0};
  // When the last few write requests of this stream were answered, latest
  // first.  Several: after a stall the requests that queued up meanwhile are
  // answered in a row, and the stall lies before them.
  std::array<std::optional<Clock::time_point>, 4> writes_;
};
