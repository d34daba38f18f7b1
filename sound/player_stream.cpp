// SPDX-License-Identifier: GPL-3.0-or-later
#include "sound/player_stream.h"

#include <pulse/channelmap.h>
#include <pulse/context.h>
#include <pulse/proplist.h>
#include <pulse/stream.h>

#include <algorithm>

#include "sound/sound_log.h"
#include "sound/stream_events.h"

namespace {

// Opens playback streams, ends them, and holds replaced ones until their fades have played. The
// handle from OpenPlaybackStream has a deleter that cuts the stream off from its listeners and
// then ends it, at once or, while the server is still creating it, from EndWhenCreated.
// RetiringStreams takes over such handles: FadeQueued gives the newest its deadline, and Retire
// destroys those past theirs, which runs the same deleter.
void EndStream(pa_stream* stream) {
  // A disconnect is answered by a further state change; were EndWhenCreated still set then, it
  // would call EndStream again and release the reference twice.
  pa_stream_set_state_callback(stream, nullptr, nullptr);
  if (pa_stream_get_state(stream) == PA_STREAM_READY && pa_stream_disconnect(stream) < 0)
    LogStreamFailure("removing the stream", stream);
  pa_stream_unref(stream);
}

// The state callback of a stream dropped before the server confirmed it.
// libpulse disconnects only a ready stream; one dropped earlier would be
// created at the server all the same and play on there until the program
// ends, so it is kept until its creation completes and removed then.
void EndWhenCreated(pa_stream* stream, void*) {
  if (pa_stream_get_state(stream) != PA_STREAM_CREATING) EndStream(stream);
}

pa_proplist* StreamProperties(std::uint32_t sampleRate) {
  pa_proplist* properties = pa_proplist_new();
  const std::string name = "Test tone, " + std::to_string(sampleRate) + " Hz";
  pa_proplist_sets(properties, PA_PROP_MEDIA_NAME, name.c_str());
  pa_proplist_sets(properties, PA_PROP_MEDIA_ROLE, "test");
  pa_proplist_sets(properties, PA_PROP_APPLICATION_NAME, "Kvintala");
  pa_proplist_sets(properties, PA_PROP_APPLICATION_ICON_NAME, "kvintala");
  return properties;
}

}  // namespace

void StreamDeleter::operator()(pa_stream* stream) const {
  // Detach clears the state callback too, so it has to run before EndWhenCreated is set. In that
  // case the handle's reference lives on until EndWhenCreated releases it.
  StreamEvents::Detach(stream);
  if (pa_stream_get_state(stream) == PA_STREAM_CREATING)
    pa_stream_set_state_callback(stream, &EndWhenCreated, nullptr);
  else
    EndStream(stream);
}

StreamHandle OpenPlaybackStream(pa_context* context, StreamEvents& events, const StreamRequest& request,
                                bool& connected) {
  connected = false;
  const pa_sample_spec sampleSpec{PA_SAMPLE_S16LE, request.sampleRate, ChannelCount(request.channels)};
  pa_proplist* properties = StreamProperties(request.sampleRate);
  pa_channel_map stereo;
  pa_channel_map_init_stereo(&stereo);
  StreamHandle stream(pa_stream_new_with_proplist(context, "Kvintala", &sampleSpec,
                                                  sampleSpec.channels == 2 ? &stereo : nullptr, properties));
  pa_proplist_free(properties);
  if (!stream) {
    LogSoundFailure("new stream", pa_context_errno(context));
    return stream;
  }
  // Connecting reports PA_STREAM_CREATING from inside the call, so listeners may hear of this
  // stream before the caller has its handle.
  events.Attach(stream.get());
  const auto flags = static_cast<pa_stream_flags_t>(PA_STREAM_ADJUST_LATENCY | PA_STREAM_AUTO_TIMING_UPDATE |
                                                    (request.corked ? PA_STREAM_START_CORKED : 0));
  connected = pa_stream_connect_playback(stream.get(), request.device.empty() ? nullptr : request.device.c_str(),
                                         &request.buffer, flags, request.volume, nullptr) >= 0;
  if (!connected) LogStreamFailure("connecting the stream", stream.get());
  return stream;
}

void RetiringStreams::Add(StreamHandle stream) { streams_.push_back({std::move(stream), Clock::time_point::max()}); }

// Call it only after Add: back() on an empty list is undefined.
std::optional<pa_usec_t> RetiringStreams::FadeQueued(Clock::time_point now, pa_usec_t delay) {
  streams_.back().until = now + std::chrono::microseconds(delay);
  if (streams_.size() == 1) return delay;
  return std::nullopt;
}

std::optional<pa_usec_t> RetiringStreams::Retire(Clock::time_point now) {
  // A stream whose fade is not queued yet still has the latest possible time, so it stays.
  std::erase_if(streams_, [&](const Retired& r) { return r.until <= now; });
  if (streams_.empty() || streams_.front().until == Clock::time_point::max()) return std::nullopt;
  const auto left = std::chrono::duration_cast<std::chrono::microseconds>(streams_.front().until - now);
  // The cast drops the fraction, so one is added to keep the delay from ending early: 2.5
  // microseconds left become 2, then 3.
  return static_cast<pa_usec_t>(left.count()) + 1;
}
