#include "platform/loop_player.h"

#include <algorithm>
#include <array>
#include <mutex>
#include <optional>
#include <span>

#include <pulse/context.h>
#include <pulse/stream.h>
#include <pulse/thread-mainloop.h>
#include <pulse/timeval.h>

#include "app/wave_image.h"
#include "platform/wav_header.h"

namespace {

constexpr char kClientName[] = "Kvintala";

// A rewrite of the samples is heard once what is already buffered has played.
// With PA_STREAM_ADJUST_LATENCY the 40 ms is the whole way to the device (the
// server keeps about 30 ms for the stream and 10 ms in the sink), so the new
// samples follow within 40 ms.  Answering a 10 ms request in the 20 ms left is
// easy for a loaded two-core machine; only a machine halted for longer (a
// throttled virtual machine) underruns.
constexpr pa_usec_t kTargetBuffer = 40 * PA_USEC_PER_MSEC;
constexpr pa_usec_t kRequestSize = 10 * PA_USEC_PER_MSEC;
constexpr pa_usec_t kReconnectDelay = PA_USEC_PER_SEC;

struct MainloopDeleter {
  void operator()(pa_threaded_mainloop* loop) const {
    pa_threaded_mainloop_stop(loop);
    pa_threaded_mainloop_free(loop);
  }
};

struct ContextDeleter {
  void operator()(pa_context* context) const {
    pa_context_set_state_callback(context, nullptr, nullptr);
    pa_context_disconnect(context);
    pa_context_unref(context);
  }
};

// With its callbacks cleared under the loop lock, a stream never calls back
// again, so nothing reads the image after this.
struct StreamDeleter {
  void operator()(pa_stream* stream) const {
    pa_stream_set_state_callback(stream, nullptr, nullptr);
    pa_stream_set_write_callback(stream, nullptr, nullptr);
    pa_stream_disconnect(stream);
    pa_stream_unref(stream);
  }
};

struct TimeEventDeleter {
  pa_mainloop_api* api = nullptr;
  void operator()(pa_time_event* event) const { api->time_free(event); }
};

pa_buffer_attr ShortBuffer(const pa_sample_spec& sampleSpec) {
  pa_buffer_attr attr;
  attr.maxlength = static_cast<std::uint32_t>(-1);
  attr.tlength = static_cast<std::uint32_t>(pa_usec_to_bytes(kTargetBuffer, &sampleSpec));
  attr.prebuf = static_cast<std::uint32_t>(-1);
  attr.minreq = static_cast<std::uint32_t>(pa_usec_to_bytes(kRequestSize, &sampleSpec));
  attr.fragsize = static_cast<std::uint32_t>(-1);
  return attr;
}

}  // namespace

struct LoopPlayer::Impl {
  // The loop that should play, also while there is no server to play it on.
  struct Wish {
    const WaveImage* image;
    WavLoopFormat format;
  };

  Impl();
  ~Impl();

  // BasicLockable, so that every call from the caller's thread runs under a
  // scoped lock of the main loop.
  void lock() { pa_threaded_mainloop_lock(loop.get()); }
  void unlock() { pa_threaded_mainloop_unlock(loop.get()); }

  bool ContextReady() const {
    return context && pa_context_get_state(context.get()) == PA_CONTEXT_READY;
  }
  void Connect();
  void ArmReconnect();
  void StartStream();
  void FillFromLoop(std::span<std::uint8_t> out);
  void Feed(pa_stream* stream, std::size_t bytes);

  static void OnContextState(pa_context* context, void* self);
  static void OnStreamState(pa_stream* stream, void* self);
  static void OnWriteRequest(pa_stream* stream, std::size_t bytes, void* self);
  static void OnReconnectTimer(pa_mainloop_api*, pa_time_event*, const timeval*, void* self);

  std::unique_ptr<pa_threaded_mainloop, MainloopDeleter> loop;
  pa_mainloop_api* api = nullptr;
  std::unique_ptr<pa_time_event, TimeEventDeleter> reconnectTimer;
  std::unique_ptr<pa_context, ContextDeleter> context;
  std::unique_ptr<pa_stream, StreamDeleter> stream;
  std::optional<Wish> wish;
  std::size_t loopOffset = 0;  // next data byte to send, 0 .. dataLength - 1
};

LoopPlayer::Impl::Impl() : loop(pa_threaded_mainloop_new()) {
  if (!loop) return;
  api = pa_threaded_mainloop_get_api(loop.get());
  pa_threaded_mainloop_start(loop.get());
  std::unique_lock guard(*this);
  reconnectTimer = {api->time_new(api, nullptr, &OnReconnectTimer, this), TimeEventDeleter{api}};
  Connect();
}

LoopPlayer::Impl::~Impl() {
  if (!loop) return;
  {
    std::unique_lock guard(*this);
    wish.reset();
    stream.reset();
    context.reset();
    reconnectTimer.reset();
  }
  loop.reset();
}

// Returns at once: the outcome arrives in OnContextState.
void LoopPlayer::Impl::Connect() {
  stream.reset();
  context.reset(pa_context_new(api, kClientName));
  if (!context) {
    ArmReconnect();
    return;
  }
  pa_context_set_state_callback(context.get(), &OnContextState, this);
  if (pa_context_connect(context.get(), nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr) < 0)
    ArmReconnect();
}

void LoopPlayer::Impl::ArmReconnect() {
  if (!reconnectTimer) return;
  timeval when;
  pa_timeval_add(pa_gettimeofday(&when), kReconnectDelay);
  api->time_restart(reconnectTimer.get(), &when);
}

void LoopPlayer::Impl::StartStream() {
  stream.reset();
  loopOffset = 0;
  const pa_sample_spec sampleSpec{PA_SAMPLE_S16LE, wish->format.sampleRate, wish->format.channels};
  stream.reset(pa_stream_new(context.get(), kClientName, &sampleSpec, nullptr));
  if (!stream) return;
  pa_stream_set_state_callback(stream.get(), &OnStreamState, this);
  pa_stream_set_write_callback(stream.get(), &OnWriteRequest, this);
  const pa_buffer_attr attr = ShortBuffer(sampleSpec);
  // A refusal shows as a failed stream: no sound, nothing more to do.
  pa_stream_connect_playback(stream.get(), nullptr, &attr, PA_STREAM_ADJUST_LATENCY, nullptr,
                             nullptr);
}

// Copies the next bytes of the loop from the image as it is now, wrapping at
// the end of the data.
void LoopPlayer::Impl::FillFromLoop(std::span<std::uint8_t> out) {
  const std::size_t length = wish->format.dataLength;
  while (!out.empty()) {
    const std::size_t n = std::min(out.size(), length - loopOffset);
    wish->image->CopyOut(WaveImage::kHeaderSize + loopOffset, out.first(n));
    loopOffset = (loopOffset + n) % length;
    out = out.subspan(n);
  }
}

void LoopPlayer::Impl::Feed(pa_stream* s, std::size_t bytes) {
  const std::size_t frameSize = pa_frame_size(pa_stream_get_sample_spec(s));
  while (bytes > 0) {
    void* buffer = nullptr;
    std::size_t n = bytes;
    if (pa_stream_begin_write(s, &buffer, &n) < 0 || buffer == nullptr) return;
    n -= n % frameSize;
    if (n == 0) {
      pa_stream_cancel_write(s);
      return;
    }
    FillFromLoop({static_cast<std::uint8_t*>(buffer), n});
    if (pa_stream_write(s, buffer, n, nullptr, 0, PA_SEEK_RELATIVE) < 0) return;
    bytes -= std::min(bytes, n);
  }
}

void LoopPlayer::Impl::OnContextState(pa_context* context, void* self) {
  auto* impl = static_cast<Impl*>(self);
  switch (pa_context_get_state(context)) {
    case PA_CONTEXT_READY:
      if (impl->wish) impl->StartStream();
      break;
    case PA_CONTEXT_FAILED:
    case PA_CONTEXT_TERMINATED:
      impl->ArmReconnect();
      break;
    default:
      break;
  }
  pa_threaded_mainloop_signal(impl->loop.get(), 0);
}

void LoopPlayer::Impl::OnStreamState(pa_stream*, void* self) {
  pa_threaded_mainloop_signal(static_cast<Impl*>(self)->loop.get(), 0);
}

void LoopPlayer::Impl::OnWriteRequest(pa_stream* stream, std::size_t bytes, void* self) {
  auto* impl = static_cast<Impl*>(self);
  if (impl->wish) impl->Feed(stream, bytes);
}

// The lost context (and its dead stream) goes only here, outside its own
// callbacks.
void LoopPlayer::Impl::OnReconnectTimer(pa_mainloop_api*, pa_time_event*, const timeval*,
                                        void* self) {
  static_cast<Impl*>(self)->Connect();
}

LoopPlayer::LoopPlayer() : impl_(std::make_unique<Impl>()) {}

LoopPlayer::~LoopPlayer() = default;

void LoopPlayer::PlayLoop(const WaveImage& image) {
  if (!impl_->loop) return;
  std::array<std::uint8_t, kWavHeaderSize> header{};
  image.CopyOut(0, header);
  const auto format = ParseWavHeader(header, WaveImage::kMaxDataLength);
  std::unique_lock guard(*impl_);
  impl_->stream.reset();
  impl_->wish.reset();
  if (format) impl_->wish = Impl::Wish{&image, *format};
  if (impl_->wish && impl_->ContextReady()) impl_->StartStream();
}

void LoopPlayer::Stop() {
  if (!impl_->loop) return;
  std::unique_lock guard(*impl_);
  impl_->wish.reset();
  impl_->stream.reset();
}

bool LoopPlayer::IsConnected() const {
  if (!impl_->loop) return false;
  std::unique_lock guard(*impl_);
  return impl_->ContextReady();
}

bool LoopPlayer::IsStreaming() const {
  if (!impl_->loop) return false;
  std::unique_lock guard(*impl_);
  return impl_->stream && pa_stream_get_state(impl_->stream.get()) == PA_STREAM_READY;
}
