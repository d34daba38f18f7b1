// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The program's one connection to the sound server (PulseAudio, or PipeWire
// through its PulseAudio interface).  Qt-free.
//
// Owns the threaded main loop, the context and the reconnect timer.  A missing
// or lost server is normal: the connection tries again five times a second,
// for as long as it lives, and tells its client each time the context becomes ready
// or is lost.  Every call into libpulse from another thread runs under a
// scoped lock of this object (it is BasicLockable); the client's callbacks run
// on the loop thread with the lock held.
#include <atomic>
#include <cstdint>
#include <memory>

#include <pulse/def.h>

struct pa_context;
struct pa_server_info;
struct pa_mainloop_api;
struct pa_threaded_mainloop;
struct pa_time_event;

namespace pulse_detail {
struct LoopDeleter {
  void operator()(pa_threaded_mainloop* loop) const;
};
struct ContextDeleter {
  void operator()(pa_context* context) const;
};
struct TimerDeleter {
  pa_mainloop_api* api = nullptr;
  void operator()(pa_time_event* event) const;
};
}  // namespace pulse_detail

// A timer of the connection's main loop, freed with it in hand.
using PulseTimer = std::unique_ptr<pa_time_event, pulse_detail::TimerDeleter>;

class PulseConnection {
public:
  // What the connection tells the one object that uses it.  Called on the
  // loop thread, lock held; must not wait on the loop.
  class Client {
  public:
    virtual void ContextReady(pa_context* context) = 0;
    // The context failed or the server went away; streams of it are dead.
    virtual void ContextLost() = 0;
    // A sink input was added or changed (its volume, for instance).
    virtual void SinkInputChanged(std::uint32_t index) = 0;
    // A sink (output device) appeared.
    virtual void SinkAdded() = 0;
    // Every event of the subscription (server, sinks, sink inputs).
    virtual void ServerEvent(pa_subscription_event_type_t, std::uint32_t) {}

  protected:
    ~Client() = default;
  };

  PulseConnection();
  ~PulseConnection();  // Stop()
  PulseConnection(const PulseConnection&) = delete;
  PulseConnection& operator=(const PulseConnection&) = delete;

  // Starts connecting; the client hears of it from the loop thread.  False
  // when the loop thread could not start: then nothing will ever play.
  bool Start(Client& client);
  bool IsRunning() const { return running_; }
  // Ends the context (its pending operations are cancelled without calling
  // back) and stops the loop thread: when it returns, no callback runs and
  // the client is never called again, so the client may go.  The client's
  // own destructor calls it first.  Not on the loop thread; not locked.
  void Stop();
  // Contexts created so far: each is one attempt to reach the server.
  int Attempts() const { return attempts_; }

  void lock();
  void unlock();

  // Under the lock: the ready context, or nullptr.  Ready once the server has
  // said what it is.
  pa_context* ReadyContext() const;
  // Under the lock, with a ready context: whether the server is PipeWire's
  // PulseAudio interface, whose graph runs every stream on it at one cycle.
  bool ServerIsPipeWire() const { return pipeWire_; }
  // Under the lock: a timer of the loop, idle until armed.
  PulseTimer NewTimer(void (*callback)(pa_mainloop_api*, pa_time_event*, const struct timeval*, void*),
                      void* userdata);
  // Under the lock: `timer` fires once, `delay` from now (again, if armed).
  void Arm(pa_time_event* timer, pa_usec_t delay);

private:
  void Connect();
  void ArmReconnect();
  static void OnContextState(pa_context* context, void* self);
  static void OnSubscribed(pa_context* context, int success, void*);
  static void OnServerInfo(pa_context* context, const pa_server_info* info, void* self);
  static void OnSubscription(pa_context* context, pa_subscription_event_type_t type, std::uint32_t index, void* self);
  static void OnReconnectTimer(pa_mainloop_api*, pa_time_event*, const struct timeval*, void* self);

  std::unique_ptr<pa_threaded_mainloop, pulse_detail::LoopDeleter> loop_;
  pa_mainloop_api* api_ = nullptr;
  bool running_ = false;
  std::atomic<int> attempts_{0};
  Client* client_ = nullptr;
  PulseTimer reconnectTimer_;
  std::unique_ptr<pa_context, pulse_detail::ContextDeleter> context_;
  bool described_ = false;  // the server has said what it is
  bool pipeWire_ = false;
};
