// SPDX-License-Identifier: GPL-3.0-or-later
#include "sound/output_probe.h"

#include <pulse/context.h>
#include <pulse/error.h>
#include <pulse/introspect.h>
#include <pulse/stream.h>
#include <pulse/subscribe.h>

#include <cstdlib>
#include <string_view>

#include "sound/model/output_status.h"
#include "sound/sound_log.h"

namespace {

// The latency moves with the fill of the queue at every write; a change
// smaller than this is not news.
constexpr std::int64_t kLatencyStepMs = 10;

// With no output device, PulseAudio and PipeWire alike put a placeholder sink
// of this name in its place (module-always-sink): what plays there reaches
// no one.
constexpr std::string_view kPlaceholderSink = "auto_null";

// The bits come from the sample's size in bytes, so s16le gives 2 * 8 = 16. Without a map the
// positions stay empty, which means not known.
SampleFormat SampleFormatOf(const pa_sample_spec& pulse, const pa_channel_map* map = nullptr) {
  SampleFormat format{pa_sample_format_to_string(pulse.format), int(8 * pa_sample_size_of_format(pulse.format)),
                      pulse.rate, int(pulse.channels)};
  if (map)
    for (int c = 0; c < map->channels; ++c) format.positions.emplace_back(pa_channel_position_to_string(map->map[c]));
  return format;
}

Volume VolumeOf(const pa_cvolume& volume, int muted) { return {pa_cvolume_max(&volume), muted != 0}; }

}  // namespace

// Forgets the faults of an earlier connection. The server's name and version arrive later, in
// OnServerInfo, which publishes again.
void OutputProbe::ContextReady(pa_context* context) {
  context_ = context;
  serverLost_ = false;
  fault_ = OutputStatus::Idle;
  AskServer();
  Publish();
}

void OutputProbe::ContextLost() {
  // With no context, AskServer and AskDevice do nothing, and OnServerInfo and StreamFailed return
  // early.
  context_ = nullptr;
  serverLost_ = true;
  fault_ = OutputStatus::Idle;
  working_.serverName.clear();
  working_.serverVersion.clear();
  ForgetDevice();
  working_.streamVolume.reset();
  working_.latencyMs.reset();
  Publish();
}

void OutputProbe::ServerEvent(pa_subscription_event_type_t type, std::uint32_t index) {
  const int facility = type & PA_SUBSCRIPTION_EVENT_FACILITY_MASK;
  const bool removed = (type & PA_SUBSCRIPTION_EVENT_TYPE_MASK) == PA_SUBSCRIPTION_EVENT_REMOVE;
  if (facility == PA_SUBSCRIPTION_EVENT_SERVER) AskServer();
  // Events of other sinks are ignored. While no device is known, `device_` is PA_INVALID_INDEX,
  // which no real sink has.
  if (facility == PA_SUBSCRIPTION_EVENT_SINK && index == device_) {
    if (!removed) AskDevice();
    else {
      ForgetDevice();
      Publish();
    }
  }
}

void OutputProbe::StreamCreated(pa_stream* stream) {
  stream_ = stream;
  // No channel map is passed yet, so the positions stay unknown until StreamReady.
  working_.streamSampleFormat = SampleFormatOf(*pa_stream_get_sample_spec(stream));
  Publish();
}

void OutputProbe::StreamReady(pa_stream* stream) {
  if (stream != stream_) return;
  fault_ = OutputStatus::Idle;
  working_.streamSampleFormat = SampleFormatOf(*pa_stream_get_sample_spec(stream), pa_stream_get_channel_map(stream));
  // The device index is valid only once the stream is ready. It has to be set before AskDevice,
  // which asks by it.
  device_ = pa_stream_get_device_index(stream);
  AskDevice();
  Publish();
}

// A failure that comes with the lost server is the server's, told by ContextLost.
void OutputProbe::StreamFailed(pa_stream* stream) {
  if (stream != stream_ || !context_) return;
  // The errno is the context's latest error, so it is read before any further operation can
  // replace it.
  fault_ = pa_context_errno(context_) == PA_ERR_NOENTITY ? OutputStatus::NoDevice : OutputStatus::StreamRefused;
  ForgetDevice();
  working_.streamVolume.reset();
  working_.latencyMs.reset();
  Publish();
}

void OutputProbe::StreamDropped(pa_stream* stream, bool retrying) {
  // StatusNow queries `stream_`, so the pointer must be cleared before Publish and before the
  // player frees the stream.
  if (stream == stream_) stream_ = nullptr;
  if (!retrying) {
    fault_ = OutputStatus::Idle;
    working_.streamSampleFormat.reset();
  }
  ForgetDevice();
  working_.streamVolume.reset();
  working_.latencyMs.reset();
  Publish();
}

OutputPath OutputProbe::Snapshot() const {
  // Copies `published_`, not `working_`: the latter changes on the loop thread without this mutex.
  std::lock_guard guard(pathMutex_);
  return published_;
}

void OutputProbe::SetListener(std::function<void(const OutputPath&)> changed) {
  // Publish holds this mutex while the listener runs, so a call from another thread waits for it
  // to finish. The listener itself must not call SetListener, as the mutex is not recursive.
  std::lock_guard guard(listenerMutex_);
  listener_ = std::move(changed);
}

void OutputProbe::AskServer() {
  if (context_) ForgetOperation(pa_context_get_server_info(context_, &OnServerInfo, this), "reading the server's facts", context_);
}

void OutputProbe::AskDevice() {
  if (context_ && device_ != PA_INVALID_INDEX)
    ForgetOperation(pa_context_get_sink_info_by_index(context_, device_, &OnSinkInfo, this),
                    "reading the output device", context_);
}

// Resetting the index also makes OnSinkInfo drop an answer still under way. Callers publish
// afterwards.
void OutputProbe::ForgetDevice() {
  device_ = PA_INVALID_INDEX;
  deviceSuspended_ = false;
  working_.deviceName.clear();
  working_.deviceDescription.clear();
  working_.deviceSampleFormat.reset();
  working_.deviceVolume.reset();
}

OutputStatus OutputProbe::StatusNow() const {
  StreamFacts facts;
  facts.serverLost = serverLost_;
  facts.fault = fault_;
  facts.streamReady = stream_ && pa_stream_get_state(stream_) == PA_STREAM_READY;
  // Until the stream is ready the other facts keep their defaults, and StatusFrom doesn't read
  // them.
  if (facts.streamReady) {
    facts.onDevice = pa_stream_get_device_index(stream_) != PA_INVALID_INDEX;
    // The format serves as the sign that the device has answered: OnSinkInfo sets it and
    // ForgetDevice resets it.
    facts.deviceKnown = working_.deviceSampleFormat.has_value();
    facts.placeholderDevice = working_.deviceName == kPlaceholderSink;
    // A negative result is an error and counts as not suspended.
    facts.streamSuspended = pa_stream_is_suspended(stream_) > 0;
    facts.deviceSuspended = deviceSuspended_;
  }
  return StatusFrom(facts);
}

// Every change to `working_` ends here. The status is worked out first so that it takes part in
// the comparison, and an unchanged path wakes no listener.
void OutputProbe::Publish() {
  working_.status = StatusNow();
  {
    std::lock_guard guard(pathMutex_);
    if (published_ == working_) return;
    published_ = working_;
  }
  // `pathMutex_` is released by now, so the listener may call Snapshot.
  std::lock_guard guard(listenerMutex_);
  if (listener_) listener_(working_);
}

void OutputProbe::OnServerInfo(pa_context*, const pa_server_info* info, void* self) {
  auto* probe = static_cast<OutputProbe*>(self);
  if (!info || !probe->context_) return;
  probe->working_.serverName = info->server_name ? info->server_name : "";
  probe->working_.serverVersion = info->server_version ? info->server_version : "";
  probe->Publish();
}

void OutputProbe::OnSinkInfo(pa_context*, const pa_sink_info* info, int eol, void* self) {
  auto* probe = static_cast<OutputProbe*>(self);
  // A device that went before it could be asked is told by its removal.
  if (eol != 0 || !info || info->index != probe->device_) return;
  OutputPath& path = probe->working_;
  path.deviceName = info->name ? info->name : "";
  path.deviceDescription = info->description ? info->description : "";
  path.deviceSampleFormat = SampleFormatOf(info->sample_spec, &info->channel_map);
  path.deviceVolume = VolumeOf(info->volume, info->mute);
  probe->deviceSuspended_ = info->state == PA_SINK_SUSPENDED;
  probe->Publish();
}

void OutputProbe::SinkInputHeard(const pa_sink_input_info& info) {
  // The player's answer may concern a stream already replaced; only the current one's volume is
  // taken.
  if (!stream_ || info.index != pa_stream_get_index(stream_)) return;
  working_.streamVolume = VolumeOf(info.volume, info.mute);
  Publish();
}

void OutputProbe::StreamMoved(pa_stream* stream) {
  if (stream != stream_) return;
  // The old device's facts go first, so until the new one answers the status is Idle rather than
  // Playing on the wrong device.
  ForgetDevice();
  device_ = pa_stream_get_device_index(stream);
  AskDevice();
  Publish();
}

void OutputProbe::SuspendedChanged(pa_stream* stream) {
  if (stream != stream_) return;
  // The device is asked again because its own state may have changed too; Publish meanwhile shows
  // the stream's flag.
  AskDevice();
  Publish();
}

void OutputProbe::TimingUpdated(pa_stream* stream) {
  if (stream != stream_) return;
  pa_usec_t usec = 0;
  int negative = 0;
  // Fails while the server has sent no timing yet; the last known latency then stays.
  if (pa_stream_get_latency(stream, &usec, &negative) < 0) return;
  // Rounds to the nearest millisecond: 20500 µs gives 21. A negative latency counts as 0.
  const auto ms = static_cast<std::uint32_t>(negative ? 0 : (usec + 500) / 1000);
  const auto& known = working_.latencyMs;
  // The comparison is with the last value taken, so slow drift still adds up: after 40, 49 is
  // passed over and 50 is published. After a reset the first value is taken at once.
  if (known && std::abs(std::int64_t(ms) - std::int64_t(*known)) < kLatencyStepMs) return;
  working_.latencyMs = ms;
  Publish();
}
