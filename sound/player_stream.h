// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The life of the player's playback streams: how one is opened (its name,
// format, buffer, volume and device), how it ends, and the streams that were
// replaced or stopped while their fade-outs play.  Runs on the loop thread or
// with the loop lock held.
#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <pulse/def.h>
#include <pulse/volume.h>

#include "format/output_channels.h"

struct pa_context;
struct pa_stream;
class StreamEvents;

// With its callbacks cleared under the loop lock, a stream never calls the
// player back again, so nothing reads the image after this.  One the server
// has yet to confirm is ended once it has.
struct StreamDeleter {
  void operator()(pa_stream* stream) const;
};
using StreamHandle = std::unique_ptr<pa_stream, StreamDeleter>;

struct StreamRequest {
  std::uint32_t sampleRate;
  OutputChannels channels;
  pa_buffer_attr buffer;
  const pa_cvolume* volume;  // nullptr: the server chooses
  bool corked;               // held until the fade it follows has played
  std::string device;        // empty: the server's default
};

// A playback stream asked of the server, its events passed to `events`.
// Null when libpulse refused to make one; `connected` is false when it
// refused the connection (the stream failed: try again later).
StreamHandle OpenPlaybackStream(pa_context* context, StreamEvents& events, const StreamRequest& request,
                                bool& connected);

// Streams that were replaced or stopped while their fade-outs play, oldest
// first: changes in quick succession may leave several.  Each goes once its
// own fade has played; a second hand-over soon after the first must not cut
// the first one's fade.
class RetiringStreams {
public:
  using Clock = std::chrono::steady_clock;

  // A stream whose fade is yet to be written.
  void Add(StreamHandle stream);
  bool IsNewest(const pa_stream* stream) const { return !streams_.empty() && streams_.back().stream.get() == stream; }
  // The newest one's fade is queued and has played `delay` from now; the
  // delay to arm the retire timer with when nothing armed it yet.
  std::optional<pa_usec_t> FadeQueued(Clock::time_point now, pa_usec_t delay);
  // Ends those whose fades have played; the delay until the next one has.
  std::optional<pa_usec_t> Retire(Clock::time_point now);
  bool Empty() const { return streams_.empty(); }
  void Clear() { streams_.clear(); }

private:
  struct Retired {
    StreamHandle stream;
    Clock::time_point until;  // its fade has played by then
  };
  std::vector<Retired> streams_;
};
