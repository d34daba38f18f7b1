// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Gathers the output path of the player's stream from the sound server:
// the server, the stream's device, both sample formats and volumes, and the
// latency.  Qt-free.
//
// The player owns it and calls it from a few points of its own life on the
// loop thread, lock held; the probe asks the server on that thread and hears
// its answers there.  The stream's own events reach it through the player's
// StreamEvents, and the stream's sink-input answers from the player, which
// asks for them once for both.  A snapshot of what it knows is read from any thread
// without the loop lock, and a listener hears of each change.
#include <cstdint>
#include <functional>
#include <mutex>

#include <pulse/def.h>

#include "sound/model/output_path.h"
#include "sound/stream_events.h"

struct pa_context;
struct pa_stream;
struct pa_server_info;
struct pa_sink_info;
struct pa_sink_input_info;

class OutputProbe final : public StreamListener {
public:
  // The player's points, on the loop thread with the lock held.
  void ContextReady(pa_context* context);
  void ContextLost();
  // Every event of the connection's subscription.
  void ServerEvent(pa_subscription_event_type_t type, std::uint32_t index);
  void StreamCreated(pa_stream* stream);
  void StreamReady(pa_stream* stream);
  void StreamFailed(pa_stream* stream);
  // Before the player frees its stream.  `retrying`: the loop is still
  // wanted, so a fault stays shown until the next stream settles.
  void StreamDropped(pa_stream* stream, bool retrying);
  // The server's answer on the player's stream, asked for by the player.
  void SinkInputHeard(const pa_sink_input_info& info);

  // The stream's own events (StreamEvents); those of another stream are not
  // the probe's.
  void StreamMoved(pa_stream* stream) override;
  void SuspendedChanged(pa_stream* stream) override;
  void TimingUpdated(pa_stream* stream) override;

  // Any thread; never waits for the server.
  OutputPath Snapshot() const;
  // `changed` runs on the loop thread with each new snapshot.  Replaces the
  // one set before; once this returns, the old one no longer runs.
  void SetListener(std::function<void(const OutputPath&)> changed);

private:
  void AskServer();
  void AskDevice();
  void ForgetDevice();
  OutputStatus StatusNow() const;
  void Publish();

  static void OnServerInfo(pa_context*, const pa_server_info* info, void* self);
  static void OnSinkInfo(pa_context*, const pa_sink_info* info, int eol, void* self);

  // Loop thread only.
  pa_context* context_ = nullptr;
  pa_stream* stream_ = nullptr;
  bool serverLost_ = false;  // the last attempt to reach the server failed
  std::uint32_t device_ = PA_INVALID_INDEX;
  bool deviceSuspended_ = false;  // as the device's own state last said
  OutputStatus fault_ = OutputStatus::Idle;  // why the last stream failed, if it did
  OutputPath working_;

  mutable std::mutex pathMutex_;
  OutputPath published_;
  std::mutex listenerMutex_;
  std::function<void(const OutputPath&)> listener_;
};
