// SPDX-License-Identifier: GPL-3.0-or-later
#include "sound/pulse_connection.h"

#include <pulse/context.h>
#include <pulse/introspect.h>
#include <pulse/proplist.h>
#include <pulse/subscribe.h>
#include <pulse/thread-mainloop.h>
#include <pulse/timeval.h>

#include <mutex>
#include <string_view>

#include "sound/sound_log.h"

namespace {

// A missing or lost server is tried again this often.  A failed attempt on a
// local socket costs next to nothing, and a server that comes back is heard
// within this much of being ready.
constexpr pa_usec_t kReconnectDelay = 200 * PA_USEC_PER_MSEC;

// What the desktop's sound settings show for the program.
pa_proplist* ApplicationProperties() {
  pa_proplist* properties = pa_proplist_new();
  pa_proplist_sets(properties, PA_PROP_APPLICATION_NAME, "Kvintala");
  pa_proplist_sets(properties, PA_PROP_APPLICATION_ID, "kvintala");
  pa_proplist_sets(properties, PA_PROP_APPLICATION_ICON_NAME, "kvintala");
  return properties;
}

}  // namespace

void pulse_detail::LoopDeleter::operator()(pa_threaded_mainloop* loop) const {
  pa_threaded_mainloop_stop(loop);
  pa_threaded_mainloop_free(loop);
}

void pulse_detail::ContextDeleter::operator()(pa_context* context) const {
  pa_context_set_state_callback(context, nullptr, nullptr);
  pa_context_set_subscribe_callback(context, nullptr, nullptr);
  pa_context_disconnect(context);
  pa_context_unref(context);
}

void pulse_detail::TimerDeleter::operator()(pa_time_event* event) const {
  api->time_free(event);
}

PulseConnection::PulseConnection() : loop_(pa_threaded_mainloop_new()) {
  if (loop_) api_ = pa_threaded_mainloop_get_api(loop_.get());
}

PulseConnection::~PulseConnection() { Stop(); }

void PulseConnection::Stop() {
  if (!running_) return;
  {
    std::unique_lock guard(*this);
    context_.reset();
    reconnectTimer_.reset();
    client_ = nullptr;
  }
  pa_threaded_mainloop_stop(loop_.get());  // joins the loop thread
  running_ = false;
}

bool PulseConnection::Start(Client& client) {
  if (!loop_ || running_) return running_;
  client_ = &client;
  // A name to find it by in a profiler (and in the sound benchmark).
  pa_threaded_mainloop_set_name(loop_.get(), "kvintala-sound");
  if (pa_threaded_mainloop_start(loop_.get()) < 0) return false;
  running_ = true;
  std::unique_lock guard(*this);
  reconnectTimer_ = NewTimer(&OnReconnectTimer, this);
  Connect();
  return true;
}

void PulseConnection::lock() { pa_threaded_mainloop_lock(loop_.get()); }
void PulseConnection::unlock() { pa_threaded_mainloop_unlock(loop_.get()); }

pa_context* PulseConnection::ReadyContext() const {
  if (!context_ || !described_ || pa_context_get_state(context_.get()) != PA_CONTEXT_READY) return nullptr;
  return context_.get();
}

// Returns at once: the outcome arrives in OnContextState.
void PulseConnection::Connect() {
  ++attempts_;
  described_ = pipeWire_ = false;
  pa_proplist* properties = ApplicationProperties();
  context_.reset(pa_context_new_with_proplist(api_, "Kvintala", properties));
  pa_proplist_free(properties);
  if (!context_) {
    LogSoundFailure("new connection to the sound server", PA_ERR_INTERNAL);
    ArmReconnect();
    return;
  }
  pa_context_set_state_callback(context_.get(), &OnContextState, this);
  pa_context_set_subscribe_callback(context_.get(), &OnSubscription, this);
  // Without NOAUTOSPAWN a missing server would be started, or waited for.
  if (pa_context_connect(context_.get(), nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr) < 0) {
    LogSoundFailure("connecting to the sound server", pa_context_errno(context_.get()));
    ArmReconnect();
  }
}

PulseTimer PulseConnection::NewTimer(
    void (*callback)(pa_mainloop_api*, pa_time_event*, const struct timeval*, void*), void* userdata) {
  return {api_->time_new(api_, nullptr, callback, userdata), pulse_detail::TimerDeleter{api_}};
}

void PulseConnection::Arm(pa_time_event* timer, pa_usec_t delay) {
  timeval when;
  pa_timeval_add(pa_gettimeofday(&when), delay);
  api_->time_restart(timer, &when);
}

void PulseConnection::ArmReconnect() {
  if (reconnectTimer_) Arm(reconnectTimer_.get(), kReconnectDelay);
}

void PulseConnection::OnContextState(pa_context* context, void* self) {
  auto* connection = static_cast<PulseConnection*>(self);
  switch (pa_context_get_state(context)) {
    case PA_CONTEXT_READY: {
      const auto mask =
          static_cast<pa_subscription_mask_t>(PA_SUBSCRIPTION_MASK_SINK_INPUT | PA_SUBSCRIPTION_MASK_SINK |
                                              PA_SUBSCRIPTION_MASK_SERVER);
      if (pa_operation* op = pa_context_subscribe(context, mask, &OnSubscribed, nullptr))
        pa_operation_unref(op);
      else
        LogSoundFailure("subscribing to the server's events", pa_context_errno(context));
      // The client hears of the context once the server has said what it is:
      // a stream's latency request depends on it.
      if (pa_operation* op = pa_context_get_server_info(context, &OnServerInfo, connection)) {
        pa_operation_unref(op);
      } else {
        LogSoundFailure("asking the server what it is", pa_context_errno(context));
        connection->described_ = true;
        connection->client_->ContextReady(context);
      }
      break;
    }
    case PA_CONTEXT_FAILED:
      LogSoundFailure("the connection to the sound server", pa_context_errno(context));
      [[fallthrough]];
    case PA_CONTEXT_TERMINATED:
      connection->client_->ContextLost();
      connection->ArmReconnect();
      break;
    default:
      break;
  }
}

// A server that does not say is taken for PulseAudio itself.
void PulseConnection::OnServerInfo(pa_context* context, const pa_server_info* info, void* self) {
  auto* connection = static_cast<PulseConnection*>(self);
  const std::string_view name = info && info->server_name ? info->server_name : "";
  connection->pipeWire_ = name.find("PipeWire") != std::string_view::npos;
  connection->described_ = true;
  connection->client_->ContextReady(context);
}

void PulseConnection::OnSubscribed(pa_context* context, int success, void*) {
  if (!success) LogSoundFailure("subscribing to the server's events", pa_context_errno(context));
}

void PulseConnection::OnSubscription(pa_context*, pa_subscription_event_type_t type, std::uint32_t index, void* self) {
  auto* connection = static_cast<PulseConnection*>(self);
  const int facility = type & PA_SUBSCRIPTION_EVENT_FACILITY_MASK;
  const int kind = type & PA_SUBSCRIPTION_EVENT_TYPE_MASK;
  connection->client_->ServerEvent(type, index);
  if (kind == PA_SUBSCRIPTION_EVENT_REMOVE) return;
  if (facility == PA_SUBSCRIPTION_EVENT_SINK_INPUT) connection->client_->SinkInputChanged(index);
  if (facility == PA_SUBSCRIPTION_EVENT_SINK && kind == PA_SUBSCRIPTION_EVENT_NEW)
    connection->client_->SinkAdded();
}

// The lost context goes only here, outside its own callbacks.
void PulseConnection::OnReconnectTimer(pa_mainloop_api*, pa_time_event*, const timeval*, void* self) {
  static_cast<PulseConnection*>(self)->Connect();
}
