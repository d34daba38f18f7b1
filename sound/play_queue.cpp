// SPDX-License-Identifier: GPL-3.0-or-later
#include "sound/play_queue.h"

#include <algorithm>

#include <pulse/stream.h>
#include <pulse/timeval.h>

#include "sound/model/loop_transition.h"
#include "sound/sound_log.h"

namespace {

// The server asks for more once this much has played, so about as much again
// stays queued: a stall of the machine shorter than that is not heard.
// Changes do not wait for it (they rewrite the queue), so it can be generous;
// it also sets how often the player wakes up.
constexpr pa_usec_t kFirstRequest = 100 * PA_USEC_PER_MSEC;
// An underrun raises the request at once to what the last stall needs (see
// Underflowed), up to this.
constexpr pa_usec_t kLargestRequest = 800 * PA_USEC_PER_MSEC;

void OnBufferAttrSet(pa_stream* stream, int success, void*) {
  if (!success) LogStreamFailure("growing the stream's buffer", stream);
}

}  // namespace

PlayQueue::PlayQueue() : request_(kFirstRequest) {}

void PlayQueue::Reset() {
  written_ = 0;
  writes_.fill(std::nullopt);
}

pa_buffer_attr PlayQueue::Buffer(pa_usec_t sinkLatency, const pa_sample_spec& sampleSpec) const {
  const auto bytes = [&](pa_usec_t usec) {
    return static_cast<std::uint32_t>(pa_usec_to_bytes(usec, &sampleSpec));
  };
  const pa_usec_t request = request_;
  pa_buffer_attr attr;
  attr.maxlength = static_cast<std::uint32_t>(-1);
  attr.minreq = bytes(request);
  attr.tlength = bytes(2 * request + 2 * sinkLatency);
  // After an underrun the stream goes on as soon as anything is there,
  // rather than waiting for the buffer to fill again.
  attr.prebuf = bytes(sinkLatency);
  attr.fragsize = static_cast<std::uint32_t>(-1);
  return attr;
}

void PlayQueue::Write(pa_stream* s, std::int64_t from, std::size_t bytes, const LoopProgram& program,
                      OutputChannels channels) {
  const std::size_t frameSize = pa_frame_size(pa_stream_get_sample_spec(s));
  while (bytes > 0) {
    void* buffer = nullptr;
    std::size_t n = bytes;
    if (pa_stream_begin_write(s, &buffer, &n) < 0 || buffer == nullptr) {
      LogStreamFailure("stream buffer", s);
      return;
    }
    n = std::min(n, bytes);
    n -= n % frameSize;
    if (n == 0) {
      pa_stream_cancel_write(s);
      return;
    }
    const std::size_t frames = n / frameSize;
    mono_.resize(frames);
    program.Render(from / static_cast<std::int64_t>(frameSize), mono_);
    SpreadOverChannels(mono_, channels, {static_cast<std::int16_t*>(buffer), n / sizeof(std::int16_t)});
    if (pa_stream_write(s, buffer, n, nullptr, from, PA_SEEK_ABSOLUTE) < 0) {
      LogStreamFailure("stream write", s);
      pa_stream_cancel_write(s);
      return;
    }
    from += static_cast<std::int64_t>(n);
    written_ = std::max(written_, from);
    bytes -= n;
  }
}

void PlayQueue::Requested(pa_stream* s, std::size_t bytes, const LoopProgram& program, OutputChannels channels) {
  Write(s, written_, bytes, program, channels);
  std::shift_right(writes_.begin(), writes_.end(), 1);
  writes_[0] = Clock::now();
}

// An underrun says the machine stalled longer than the queue lasts.  What is
// queued when the server asks for more (the request and the sink's share)
// must outlast the next such stall, so the request becomes at least the
// longest the player just went without writing (the usual interval, one
// request, and the stall itself: the request is the margin), and at least
// twice what it was: a stall that comes back is not heard a second time.
void PlayQueue::Underflowed(pa_stream* s, pa_usec_t sinkLatency) {
  ++underflows_;
  pa_usec_t needed = 2 * request_;
  if (writes_[0]) {
    Clock::duration gap = Clock::now() - *writes_[0];
    for (std::size_t i = 1; i < writes_.size() && writes_[i]; ++i) gap = std::max(gap, *writes_[i - 1] - *writes_[i]);
    const auto usec = std::chrono::duration_cast<std::chrono::microseconds>(gap).count();
    needed = std::max(needed, static_cast<pa_usec_t>(usec));
  }
  const pa_usec_t grown = std::min(needed, kLargestRequest);
  if (grown <= request_) return;
  request_ = grown;
  const pa_buffer_attr attr = Buffer(sinkLatency, *pa_stream_get_sample_spec(s));
  ForgetOperation(pa_stream_set_buffer_attr(s, &attr, &OnBufferAttrSet, nullptr), "growing the stream's buffer",
                  pa_stream_get_context(s));
}

std::chrono::milliseconds PlayQueue::Target() const { return std::chrono::milliseconds(2 * request_ / PA_USEC_PER_MSEC); }
