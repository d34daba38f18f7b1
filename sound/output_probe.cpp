// SPDX-License-Identifier: GPL-3.0-or-later
#include "sound/output_probe.h"

#include <pulse/context.h>
#include <pulse/error.h>
#include <pulse/introspect.h>
#include <pulse/stream.h>
#include <pulse/subscribe.h>

#include <cstdlib>
#include <string_view>

namespace {

// The latency moves with the fill of the queue at every write; a change
// smaller than this is not news.
constexpr std::int64_t kLatencyStepMs = 10;

// With no output device, PulseAudio and PipeWire alike put a placeholder sink
// of this name in its place (module-always-sink): what plays there reaches
// no one.
constexpr std::string_view kPlaceholderSink = "auto_null";

void Forget(pa_operation* operation) {
  if (operation) pa_operation_unref(operation);
}

SampleFormat SampleFormatOf(const pa_sample_spec& pulse, const pa_channel_map* map = nullptr) {
  SampleFormat format{pa_sample_format_to_string(pulse.format), int(8 * pa_sample_size_of_format(pulse.format)),
                      pulse.rate, int(pulse.channels)};
  if (map)
    for (int c = 0; c < map->channels; ++c) format.positions.emplace_back(pa_channel_position_to_string(map->map[c]));
  return format;
}

Volume VolumeOf(const pa_cvolume& volume, int muted) { return {pa_cvolume_max(&volume), muted != 0}; }

}  // namespace

void OutputProbe::ContextReady(pa_context* context) {
  context_ = context;
  serverLost_ = false;
  fault_ = OutputStatus::Idle;
  AskServer();
  Publish();
}

void OutputProbe::ContextLost() {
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
  if (facility == PA_SUBSCRIPTION_EVENT_SINK && index == device_) {
    if (!removed) AskDevice();
    else {
      ForgetDevice();
      Publish();
    }
  }
  if (facility == PA_SUBSCRIPTION_EVENT_SINK_INPUT && !removed && stream_ &&
      pa_stream_get_state(stream_) == PA_STREAM_READY && index == pa_stream_get_index(stream_))
    AskStreamVolume();
}

void OutputProbe::StreamCreated(pa_stream* stream) {
  stream_ = stream;
  pa_stream_set_moved_callback(stream, &OnMoved, this);
  pa_stream_set_suspended_callback(stream, &OnSuspended, this);
  pa_stream_set_latency_update_callback(stream, &OnLatency, this);
  working_.streamSampleFormat = SampleFormatOf(*pa_stream_get_sample_spec(stream));
  Publish();
}

void OutputProbe::StreamReady(pa_stream* stream) {
  if (stream != stream_) return;
  fault_ = OutputStatus::Idle;
  working_.streamSampleFormat = SampleFormatOf(*pa_stream_get_sample_spec(stream), pa_stream_get_channel_map(stream));
  device_ = pa_stream_get_device_index(stream);
  AskDevice();
  AskStreamVolume();
  Publish();
}

// A failure that comes with the lost server is the server's, told by ContextLost.
void OutputProbe::StreamFailed(pa_stream* stream) {
  if (stream != stream_ || !context_) return;
  fault_ = pa_context_errno(context_) == PA_ERR_NOENTITY ? OutputStatus::NoDevice : OutputStatus::StreamRefused;
  ForgetDevice();
  working_.streamVolume.reset();
  working_.latencyMs.reset();
  Publish();
}

void OutputProbe::StreamDropped(pa_stream* stream, bool retrying) {
  if (stream) {
    pa_stream_set_moved_callback(stream, nullptr, nullptr);
    pa_stream_set_suspended_callback(stream, nullptr, nullptr);
    pa_stream_set_latency_update_callback(stream, nullptr, nullptr);
  }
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
  std::lock_guard guard(pathMutex_);
  return published_;
}

void OutputProbe::SetListener(std::function<void(const OutputPath&)> changed) {
  std::lock_guard guard(listenerMutex_);
  listener_ = std::move(changed);
}

void OutputProbe::AskServer() {
  if (context_) Forget(pa_context_get_server_info(context_, &OnServerInfo, this));
}

void OutputProbe::AskDevice() {
  if (context_ && device_ != PA_INVALID_INDEX)
    Forget(pa_context_get_sink_info_by_index(context_, device_, &OnSinkInfo, this));
}

void OutputProbe::AskStreamVolume() {
  if (context_ && stream_)
    Forget(pa_context_get_sink_input_info(context_, pa_stream_get_index(stream_), &OnSinkInputInfo, this));
}

void OutputProbe::ForgetDevice() {
  device_ = PA_INVALID_INDEX;
  working_.deviceName.clear();
  working_.deviceDescription.clear();
  working_.deviceSampleFormat.reset();
  working_.deviceVolume.reset();
}

OutputStatus OutputProbe::StatusNow() const {
  if (serverLost_) return OutputStatus::NoServer;
  const bool ready = stream_ && pa_stream_get_state(stream_) == PA_STREAM_READY;
  if (!ready) return fault_;
  // A stream the server took but linked to no device plays nowhere.
  if (pa_stream_get_device_index(stream_) == PA_INVALID_INDEX) return OutputStatus::NoDevice;
  if (!working_.deviceSampleFormat) return OutputStatus::Idle;  // being asked
  if (working_.deviceName == kPlaceholderSink) return OutputStatus::NoDevice;
  if (pa_stream_is_suspended(stream_) > 0) return OutputStatus::DeviceSuspended;
  return OutputStatus::Playing;
}

void OutputProbe::Publish() {
  working_.status = StatusNow();
  {
    std::lock_guard guard(pathMutex_);
    if (published_ == working_) return;
    published_ = working_;
  }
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
  probe->Publish();
}

void OutputProbe::OnSinkInputInfo(pa_context*, const pa_sink_input_info* info, int eol, void* self) {
  auto* probe = static_cast<OutputProbe*>(self);
  if (eol || !info || !probe->stream_ || info->index != pa_stream_get_index(probe->stream_)) return;
  probe->working_.streamVolume = VolumeOf(info->volume, info->mute);
  probe->Publish();
}

void OutputProbe::OnMoved(pa_stream* stream, void* self) {
  auto* probe = static_cast<OutputProbe*>(self);
  probe->ForgetDevice();
  probe->device_ = pa_stream_get_device_index(stream);
  probe->AskDevice();
  probe->Publish();
}

void OutputProbe::OnSuspended(pa_stream*, void* self) {
  auto* probe = static_cast<OutputProbe*>(self);
  probe->AskDevice();
  probe->Publish();
}

void OutputProbe::OnLatency(pa_stream* stream, void* self) {
  auto* probe = static_cast<OutputProbe*>(self);
  pa_usec_t usec = 0;
  int negative = 0;
  if (pa_stream_get_latency(stream, &usec, &negative) < 0) return;
  const auto ms = static_cast<std::uint32_t>(negative ? 0 : (usec + 500) / 1000);
  const auto& known = probe->working_.latencyMs;
  if (known && std::abs(std::int64_t(ms) - std::int64_t(*known)) < kLatencyStepMs) return;
  probe->working_.latencyMs = ms;
  probe->Publish();
}
