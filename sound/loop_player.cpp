// SPDX-License-Identifier: GPL-3.0-or-later
#include "sound/loop_player.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <mutex>
#include <span>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include <pulse/context.h>
#include <pulse/introspect.h>
#include <pulse/stream.h>
#include <pulse/timeval.h>

#include "format/output_channels.h"
#include "image/loop_image.h"
#include "sound/model/change_lead.h"
#include "sound/model/change_plan.h"
#include "sound/model/loop_transition.h"
#include "sound/output_probe.h"
#include "sound/play_queue.h"
#include "sound/player_stream.h"
#include "sound/player_volume.h"
#include "sound/pulse_connection.h"
#include "sound/sound_log.h"
#include "sound/stream_events.h"
#include "sound/wav_header.h"

namespace {

// The output's own share: with PA_STREAM_ADJUST_LATENCY the server sizes the
// sink's buffer from tlength and minreq, (tlength - 2 minreq) / 2.  A rewrite
// of the samples reaches the device through this much, and a PulseAudio sink
// takes the stream in blocks of about this size (see ChangeLead), so it sets
// how soon a change is heard.  The server's own thread runs at a realtime
// priority and raises a device's share by itself if it underruns; the stalls
// of this program are what the player's queue covers (PlayQueue).
constexpr pa_usec_t kPulseSinkLatency = 5 * PA_USEC_PER_MSEC;
// PipeWire runs every stream of a device in one graph, whose cycle is the
// smallest latency any of them asks for, rounded down to a power of two
// frames.  At 5 ms (128 or 256 frames) the graph missed a cycle hundreds of
// times a minute on an idle virtual machine, whose processors now and then
// wake several milliseconds late, and played the stream late by it; at this
// much it runs 1024 frames a cycle at 44100 and 48000 Hz (2048 at 96000),
// a desktop's usual cycle, and missed none in the same minutes.  A change is
// heard later by it: about a cycle or two, against a fraction of one.
constexpr pa_usec_t kPipeWireSinkLatency = 25 * PA_USEC_PER_MSEC;
// A stream that failed while the server stays up (its device was removed) is
// tried again this often.  Devices often appear several at once (a card with
// its profiles, a reloaded module): each one that appears pushes the try back
// by this much (SinkAdded), so the stream starts once they have settled and
// the default device is known, not on the first one to appear.  A stream
// started at once on such a first device, which the server then reconfigured
// and moved the stream off, was silent on the test server.
constexpr pa_usec_t kStreamRetryDelay = 200 * PA_USEC_PER_MSEC;

// A new stream begins with this much silence before the loop.  PulseAudio
// drops up to one block of a new stream's first samples (its log shows the
// rewind that ends the stream's first underrun, when the first write arrives
// or the stream is uncorked): without it the loop would be heard from about
// its 5th millisecond on, at a slow tone's peak a full-scale step out of the
// silence, and the fade-in of a stream that follows another would be cut.
// PipeWire's graph loses up to about a cycle of a new stream's start (most
// of a 10 ms lead-in at 1024 frames a cycle).  The latency the stream asks
// for, a block or a cycle at most, and a PulseAudio block more, so that what
// is lost is always silence.
pa_usec_t LeadIn(pa_usec_t sinkLatency) { return sinkLatency + kPulseSinkLatency; }

// A stream that is replaced or stopped plays its fade-out first: the sink's
// share, the ramp and a margin for the server to act on the rewrite.
constexpr pa_usec_t kRetireDelay = 100 * PA_USEC_PER_MSEC;
// How long the player's end waits at most for the fade-out of what plays (a
// server that does not answer must not hold the program's exit up).
constexpr std::chrono::milliseconds kLastFadeWait{500};

// The loop's samples as the player keeps them, taken from the image when told
// to: read in place where the image keeps its final samples unmoved for the
// player (a sweep), else copied, so that the window may rewrite the image
// while the loop plays.  Samples not final yet are silence.
LoopSamples ReadLoop(const LoopImage& image, const WavLoopFormat& format) {
  const std::size_t length = format.dataLength / 2;
  if (LoopImage::FinalSamples final = image.SamplesInPlace(); final.owner)
    return LoopBuffer::InPlace(std::move(final.owner), final.samples, length);
  std::vector<std::int16_t> samples(length);
  image.CopyOut(kWavHeaderSize, {reinterpret_cast<std::uint8_t*>(samples.data()), format.dataLength});
  return LoopBuffer::Own(std::move(samples));
}

using Clock = std::chrono::steady_clock;

std::int64_t LeadInFrames(std::uint32_t sampleRate, pa_usec_t sinkLatency) {
  return static_cast<std::int64_t>(LeadIn(sinkLatency) * sampleRate / PA_USEC_PER_SEC);
}

}  // namespace

// The facade's state and the glue between the parts: the connection's and
// the stream's events come here and go to the queue, the change planner, the
// volume and the output probe.
struct LoopPlayer::Impl final : PulseConnection::Client, StreamListener {
  // The loop that should play, also while there is no server to play it on.
  struct Wish {
    // Read on the window's thread only; an image read in place lives as long
    // as `loop` holds it.
    const LoopImage* image;
    WavLoopFormat format;
    LoopSamples loop;
  };
  // What the stream plays with: a stream of another shape is replaced.
  struct Shape {
    std::uint32_t sampleRate;
    OutputChannels channels;
    friend bool operator==(const Shape&, const Shape&) = default;
  };

  Impl();
  ~Impl();

  void ContextReady(pa_context* context) override;
  void ContextLost() override;
  void SinkInputChanged(std::uint32_t index) override;
  void SinkAdded() override;
  void ServerEvent(pa_subscription_event_type_t type, std::uint32_t index) override {
    outputProbe.ServerEvent(type, index);
  }
  // Of the player's own stream only: a stream fading out is written no more.
  void StreamStateChanged(pa_stream* s) override;
  void WriteRequested(pa_stream* s, std::size_t bytes) override;
  void Underflowed(pa_stream* s) override;
  void TimingUpdated(pa_stream* s) override;

  bool StreamReady() const {
    return stream && pa_stream_get_state(stream.get()) == PA_STREAM_READY;
  }
  // Ready, or the server has yet to answer.
  bool StreamUnderWay() const {
    return StreamReady() || (stream && pa_stream_get_state(stream.get()) == PA_STREAM_CREATING);
  }
  void DropStream();
  // Nothing plays any more and the fade is written: the loop goes (a
  // sweep's image is given back once the window has let go of it as well).
  void LetGo() { program = LoopProgram(queue.Written()); }
  // A stream that follows one still fading out (another rate or channels)
  // is opened at once but held corked for `corkedFor`, until the fade has
  // played: opening it takes longer than the fade on PipeWire.
  void StartStream(pa_usec_t corkedFor = 0);
  void Uncork();
  void ArmStreamRetry();
  Shape WishedShape() const { return {wish->format.sampleRate, channels}; }
  void Ask(Change change);
  LoopProgram ChangedProgram(Change change, std::int64_t at) const;
  void ApplyChange(std::int64_t at, LoopProgram changed);
  pa_usec_t FadesStillPlaying() const;
  // Fades out what plays and waits until the fade has played.
  void PlayLastFade();
  void RequestRewrite();
  std::optional<std::uint64_t> HeardLoopSample() const;
  void Rewrite(pa_stream* s);
  void ApplyVolume();
  void AskStreamVolume();

  static void OnTimingForRewrite(pa_stream* stream, int success, void* self);
  static void OnSinkInputInfo(pa_context*, const pa_sink_input_info* info, int eol, void* self);
  static void OnStreamRetry(pa_mainloop_api*, pa_time_event*, const timeval*, void* self);
  static void OnRetired(pa_mainloop_api*, pa_time_event*, const timeval*, void* self);
  static void OnFadePlayed(pa_mainloop_api*, pa_time_event*, const timeval*, void* self);

  // Before the connection: its answers may arrive until the loop stops.
  OutputProbe outputProbe;
  PlayerVolume volume{[this] {
    if (StreamReady()) AskStreamVolume();
  }};
  StreamEvents events;
  PulseConnection connection;
  PulseTimer streamRetry;
  PulseTimer retireTimer;
  PulseTimer uncorkTimer;
  StreamHandle stream;
  RetiringStreams retiring;
  // When the last fade-out has played: a new stream stays corked until then.
  Clock::time_point fadesPlayed{};
  std::optional<Wish> wish;
  OutputChannels channels = OutputChannels::Both;
  // What the stream plays, frame by frame, and the shape it was opened with.
  LoopProgram program;
  Shape shape{};
  std::optional<Change> pending;
  // Where a new stream takes the loop up (a change of channels); nothing: from
  // its first sample.
  std::optional<std::size_t> resumeAt;
  bool resumePlace = false;  // the next new stream takes the loop up where it is
  // The device the next new stream is asked for (the one the stream it
  // follows played on); empty: the server's default.
  std::string followedDevice;
  PlayQueue queue;
  // Where the stream's leading silence ends, in bytes: no change is made
  // before it, so that the loop still starts whole there.
  std::int64_t leadInEnd = 0;
  ChangeLead changeLead;
  pa_usec_t sinkLatency = kPulseSinkLatency;  // what the stream asks of the device
  bool corked = false;       // the stream waits for the old one's fade
  bool fadePlayed = false;   // and that fade has played
  std::atomic<int> streamsOpened{0};
  std::atomic<int> timingUpdates{0};
  std::atomic<int> sinkInputEvents{0};
  std::atomic<int> sinkInputQueries{0};
  // Per connection: the operation dies with its context unanswered.
  bool rewritePending = false;  // a timing update for a rewrite is on its way
  bool rewriteAgain = false;    // the samples changed again meanwhile
  std::function<void()> writeHook;
};

LoopPlayer::Impl::Impl() {
  events.Listen(*this);
  events.Listen(outputProbe);
  if (!connection.Start(*this)) return;
  std::unique_lock guard(connection);
  streamRetry = connection.NewTimer(&OnStreamRetry, this);
  retireTimer = connection.NewTimer(&OnRetired, this);
  uncorkTimer = connection.NewTimer(&OnFadePlayed, this);
}

// Nothing of this object may be destroyed while the loop thread can still
// reach it (a subscription event, an operation's answer), so the connection
// stops its thread before the members go.
LoopPlayer::Impl::~Impl() {
  if (!connection.IsRunning()) return;
  PlayLastFade();
  {
    std::unique_lock guard(connection);
    wish.reset();
    DropStream();
    retiring.Clear();
    streamRetry.reset();
    retireTimer.reset();
    uncorkTimer.reset();
  }
  connection.Stop();
}

void LoopPlayer::Impl::ContextReady(pa_context* context) {
  outputProbe.ContextReady(context);
  if (wish) StartStream();
}

// libpulse cancels a lost context's operations without calling them back:
// nothing is on its way any more.
void LoopPlayer::Impl::ContextLost() {
  volume.ConnectionLost();
  rewritePending = rewriteAgain = false;
  outputProbe.ContextLost();
  // The dead stream is freed outside its context's callbacks.
  ArmStreamRetry();
}

void LoopPlayer::Impl::SinkInputChanged(std::uint32_t index) {
  if (!StreamReady() || index != pa_stream_get_index(stream.get())) return;
  ++sinkInputEvents;
  AskStreamVolume();
}

// A stream that failed for want of a device is tried again once the devices
// have settled (see kStreamRetryDelay).
void LoopPlayer::Impl::SinkAdded() {
  if (wish && !StreamUnderWay()) ArmStreamRetry();
}

void LoopPlayer::Impl::DropStream() {
  outputProbe.StreamDropped(stream.get(), wish.has_value());
  stream.reset();
  volume.StreamGone();
  rewritePending = rewriteAgain = false;
  pending.reset();
  corked = false;
  queue.StreamGone();
}

void LoopPlayer::Impl::StartStream(pa_usec_t corkedFor) {
  DropStream();
  pa_context* context = connection.ReadyContext();
  if (!context || !wish) return;
  queue.Reset();
  shape = WishedShape();
  sinkLatency = connection.ServerIsPipeWire() ? kPipeWireSinkLatency : kPulseSinkLatency;
  const std::int64_t leadIn = LeadInFrames(shape.sampleRate, sinkLatency);
  leadInEnd = leadIn * 2 * ChannelCount(shape.channels);
  program = resumeAt ? LoopProgram::FadeIn(wish->loop, leadIn, *resumeAt, RampLength(shape.sampleRate))
                     : LoopProgram::Start(wish->loop, leadIn);
  resumeAt.reset();
  const pa_sample_spec sampleSpec{PA_SAMPLE_S16LE, shape.sampleRate, ChannelCount(shape.channels)};
  // Until the level is set or read once, the server chooses it.
  pa_cvolume startVolume;
  corked = corkedFor > 0;
  fadePlayed = false;
  // Asked for once: if that device has gone meanwhile, the stream fails and
  // the retry takes the default.
  const StreamRequest request{shape.sampleRate,
                              shape.channels,
                              queue.Buffer(sinkLatency, sampleSpec),
                              volume.ForNewStream(sampleSpec.channels, startVolume),
                              corked,
                              std::exchange(followedDevice, {})};
  changeLead.Reset(sinkLatency);
  bool connected = false;
  stream = OpenPlaybackStream(context, events, request, connected);
  if (!stream) return;
  ++streamsOpened;
  outputProbe.StreamCreated(stream.get());
  if (corked) connection.Arm(uncorkTimer.get(), corkedFor);
  if (!connected) ArmStreamRetry();
}

void LoopPlayer::Impl::ArmStreamRetry() {
  if (streamRetry) connection.Arm(streamRetry.get(), kStreamRetryDelay);
}

void LoopPlayer::Impl::RequestRewrite() {
  if (!StreamReady()) return;
  if (rewritePending) {
    rewriteAgain = true;
    return;
  }
  pa_operation* op = pa_stream_update_timing_info(stream.get(), &OnTimingForRewrite, this);
  rewritePending = op != nullptr;
  ForgetOperation(op, "asking for the read position", pa_stream_get_context(stream.get()));
}

// Rewrites what is queued from the server's read position on, with a change
// that waits applied where the change planner places it.  What the device
// already holds is heard unchanged.
void LoopPlayer::Impl::Rewrite(pa_stream* s) {
  const pa_timing_info* timing = pa_stream_get_timing_info(s);
  if (!timing || timing->read_index_corrupt) return;
  const pa_sample_spec& sampleSpec = *pa_stream_get_sample_spec(s);
  const std::size_t frameSize = pa_frame_size(&sampleSpec);
  std::int64_t from = std::max<std::int64_t>(timing->read_index, 0);
  from -= from % static_cast<std::int64_t>(frameSize);
  pa_usec_t fadePlayedAfter = 0;  // from the answer on
  if (pending) {
    LoopProgram changed;
    const ChangePlace place = PlaceChange(
        changeLead, {timing->read_index, timing->sink_usec}, {queue.Written(), leadInEnd, sampleSpec.rate, frameSize},
        [&] { return timing->transport_usec + pa_timeval_age(&timing->timestamp); },
        [&](std::int64_t at) { changed = ChangedProgram(*pending, at); });
    from = place.from;
    fadePlayedAfter = place.playedAfterUsec;
    ApplyChange(from / static_cast<std::int64_t>(frameSize), std::move(changed));
    program = program.Pruned(place.read / static_cast<std::int64_t>(frameSize));
  }
  if (from < queue.Written()) queue.Write(s, from, static_cast<std::size_t>(queue.Written() - from), program, shape.channels);
  if (retiring.IsNewest(s)) {
    // Its fade is queued: it plays that out, and nothing more is written
    // (the player hears only its current stream).
    const Clock::time_point now = Clock::now();
    if (const auto arm = retiring.FadeQueued(now, kRetireDelay)) connection.Arm(retireTimer.get(), *arm);
    // The next stream sounds once the fade has played (and any fade before
    // it that is still playing), not over it.
    fadesPlayed = std::max(fadesPlayed, now + std::chrono::microseconds(fadePlayedAfter));
    if (wish) StartStream(FadesStillPlaying());
    else LetGo();
  }
}

// A change the user asked for, written just past the server's read position.
void LoopPlayer::Impl::Ask(Change change) {
  if (!StreamReady()) {
    // Nothing is written before the stream is ready: no ramp is needed.
    if (change == Change::End || !wish) {
      DropStream();
      if (!wish) LetGo();
    } else if (stream && change != Change::Handover) {
      program = change == Change::Silence ? LoopProgram(queue.Written())
                                          : LoopProgram::Start(wish->loop, LeadInFrames(shape.sampleRate, sinkLatency));
    } else {
      StartStream(FadesStillPlaying());
    }
    return;
  }
  pending = MergeChange(pending, change);
  RequestRewrite();
}

// What plays from `at` on (in frames) once the change is made there.
LoopProgram LoopPlayer::Impl::ChangedProgram(Change change, std::int64_t at) const {
  const std::size_t ramp = RampLength(shape.sampleRate);
  if (change == Change::InPlace && wish) return program.ChangeInPlace(at, wish->loop, ramp);
  if (change == Change::NewSignal && wish) return program.ChangeSignal(at, wish->loop, ramp);
  return program.FadeOut(at, ramp);
}

// Runs on the answer with the read position, `at` in frames: `changed` is
// what plays from there on.
void LoopPlayer::Impl::ApplyChange(std::int64_t at, LoopProgram changed) {
  const Change change = *pending;
  pending.reset();
  if (change == Change::Handover && resumePlace)
    resumeAt = program.LoopOffsetAt(at + static_cast<std::int64_t>(RampLength(shape.sampleRate)));
  program = std::move(changed);
  if (change != Change::Handover && change != Change::End) return;
  resumePlace = false;
  // The new stream goes where this one plays: the user may have moved it to
  // another device in the desktop's mixer.
  const char* device = pa_stream_get_device_name(stream.get());
  followedDevice = change == Change::Handover && device ? device : "";
  // What it does from now on is no longer the loop's fate.
  outputProbe.StreamDropped(stream.get(), change == Change::Handover);
  retiring.Add(std::move(stream));
  DropStream();
}

pa_usec_t LoopPlayer::Impl::FadesStillPlaying() const {
  const auto left = std::chrono::duration_cast<std::chrono::microseconds>(fadesPlayed - Clock::now());
  return left.count() > 0 ? static_cast<pa_usec_t>(left.count()) : 0;
}

// The program's end (the window closed, "Kilépés", a signal) is a speaker
// off too: the stream that plays ends only once its fade-out has played, as
// the retire timer says, so the last thing heard is never a cut.
void LoopPlayer::Impl::PlayLastFade() {
  std::unique_lock guard(connection);
  wish.reset();
  if (stream) Ask(Change::End);
  const auto deadline = Clock::now() + kLastFadeWait;
  while ((pending || !retiring.Empty()) && connection.ReadyContext() && Clock::now() < deadline) {
    guard.unlock();
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
    guard.lock();
  }
}

void LoopPlayer::Impl::ApplyVolume() {
  pa_context* context = connection.ReadyContext();
  if (!context || !StreamReady()) return;
  volume.Apply(context, pa_stream_get_index(stream.get()), pa_stream_get_sample_spec(stream.get())->channels);
}

void LoopPlayer::Impl::AskStreamVolume() {
  pa_context* context = connection.ReadyContext();
  if (!context || !volume.MayAsk()) return;
  ++sinkInputQueries;
  ForgetOperation(pa_context_get_sink_input_info(context, pa_stream_get_index(stream.get()), &OnSinkInputInfo, this),
                  "reading the stream's volume", context);
}

void LoopPlayer::Impl::StreamStateChanged(pa_stream* s) {
  if (s != stream.get()) return;
  switch (pa_stream_get_state(s)) {
    case PA_STREAM_READY:
      // PipeWire's session manager may replace the volume given at connect
      // with one it remembers; the wanted level is set once more.
      ApplyVolume();
      AskStreamVolume();
      outputProbe.StreamReady(s);
      Uncork();
      break;
    case PA_STREAM_FAILED:
      LogStreamFailure("the stream", s);
      [[fallthrough]];
    case PA_STREAM_TERMINATED:
      volume.StreamGone();
      outputProbe.StreamFailed(s);
      ArmStreamRetry();
      break;
    default:
      break;
  }
}

void LoopPlayer::Impl::WriteRequested(pa_stream* s, std::size_t bytes) {
  if (s != stream.get()) return;
  if (writeHook) writeHook();
  // What the server has read is never written again: a loop that played out
  // goes now, not at the next change (a sweep's image is 11.5 MB).
  const pa_timing_info* timing = pa_stream_get_timing_info(s);
  if (timing && !timing->read_index_corrupt)
    program = program.Pruned(timing->read_index / static_cast<std::int64_t>(pa_frame_size(pa_stream_get_sample_spec(s))));
  queue.Requested(s, bytes, program, shape.channels);
}

void LoopPlayer::Impl::Underflowed(pa_stream* s) {
  if (s != stream.get()) return;
  queue.Underflowed(s, sinkLatency);
}

// The stream's regular timing updates teach the change lead the sink's block
// before the first change needs it.
void LoopPlayer::Impl::TimingUpdated(pa_stream* s) {
  const pa_timing_info* timing = pa_stream_get_timing_info(s);
  if (s != stream.get() || !timing) return;
  changeLead.Observe(timing->sink_usec);
  ++timingUpdates;
}

void LoopPlayer::Impl::OnTimingForRewrite(pa_stream* s, int success, void* self) {
  auto* impl = static_cast<Impl*>(self);
  if (s != impl->stream.get()) return;
  impl->rewritePending = false;
  if (!success) LogStreamFailure("asking for the read position", s);
  if (success) impl->Rewrite(s);
  if (s != impl->stream.get()) return;  // replaced by the change
  // A change that found no usable read position (a failed answer, or one
  // marked out of date) is asked for again: a speaker off must not be lost.
  if (impl->rewriteAgain || impl->pending) {
    impl->rewriteAgain = false;
    impl->RequestRewrite();
  }
}

void LoopPlayer::Impl::OnSinkInputInfo(pa_context* context, const pa_sink_input_info* info, int eol,
                                       void* self) {
  auto* impl = static_cast<Impl*>(self);
  // A stream removed meanwhile (the device went) is no failure of the player's.
  if (eol < 0 && pa_context_errno(context) != PA_ERR_NOENTITY)
    LogSoundFailure("reading the stream's volume", pa_context_errno(context));
  if (eol || !info || !impl->StreamReady()) return;
  // One answer for both: the output path shows it as well.
  impl->outputProbe.SinkInputHeard(*info);
  if (info->index == pa_stream_get_index(impl->stream.get())) impl->volume.Heard(*info);
}

void LoopPlayer::Impl::OnStreamRetry(pa_mainloop_api*, pa_time_event*, const timeval*, void* self) {
  auto* impl = static_cast<Impl*>(self);
  if (impl->wish && !impl->StreamUnderWay()) impl->StartStream();
}

void LoopPlayer::Impl::OnRetired(pa_mainloop_api*, pa_time_event*, const timeval*, void* self) {
  auto* impl = static_cast<Impl*>(self);
  if (const auto next = impl->retiring.Retire(Clock::now())) impl->connection.Arm(impl->retireTimer.get(), *next);
}

void LoopPlayer::Impl::OnFadePlayed(pa_mainloop_api*, pa_time_event*, const timeval*, void* self) {
  auto* impl = static_cast<Impl*>(self);
  impl->fadePlayed = true;
  impl->Uncork();
}

void LoopPlayer::Impl::Uncork() {
  if (!corked || !fadePlayed || !StreamReady()) return;
  corked = false;
  ForgetOperation(pa_stream_cork(stream.get(), 0, nullptr, nullptr), "starting the stream",
                  pa_stream_get_context(stream.get()));
}

LoopPlayer::LoopPlayer() : impl_(std::make_unique<Impl>()) {}

LoopPlayer::~LoopPlayer() = default;

// The loop is read here, outside the loop lock: the sound thread never waits
// for a copy.
void LoopPlayer::PlayLoop(const LoopImage& image) {
  if (!impl_->connection.IsRunning()) return;
  std::array<std::uint8_t, kWavHeaderSize> header{};
  image.CopyOut(0, header);
  const auto format = ParseWavHeader(header, image.Size() - kWavHeaderSize);
  // The player spreads a mono loop over the channels; other images it does not play.
  const LoopSamples loop = format && format->channels == 1 ? ReadLoop(image, *format) : nullptr;
  std::unique_lock guard(impl_->connection);
  if (!loop) {
    impl_->wish.reset();
    impl_->Ask(Change::End);
    return;
  }
  impl_->wish = Impl::Wish{&image, *format, loop};
  impl_->resumePlace = false;
  const bool sameShape = impl_->stream && impl_->shape == impl_->WishedShape();
  impl_->Ask(sameShape ? Change::NewSignal : Change::Handover);
}

void LoopPlayer::Stop() {
  if (!impl_->connection.IsRunning()) return;
  std::unique_lock guard(impl_->connection);
  impl_->wish.reset();
  impl_->Ask(Change::End);
}

void LoopPlayer::Silence() {
  if (!impl_->connection.IsRunning()) return;
  std::unique_lock guard(impl_->connection);
  if (impl_->stream) impl_->Ask(Change::Silence);
}

std::optional<std::uint64_t> LoopPlayer::HeardLoopSample() const {
  if (!impl_->connection.IsRunning()) return std::nullopt;
  std::unique_lock guard(impl_->connection);
  return impl_->HeardLoopSample();
}

// The stream sample the device plays now is the server's read position at
// the timing answer, less what the device still holds then, plus the time
// since that answer; the program says which place of its loop that sample
// is.  Before the loop last handed over is heard, nothing.
std::optional<std::uint64_t> LoopPlayer::Impl::HeardLoopSample() const {
  if (!StreamReady() || !wish || program.Loop() != wish->loop) return std::nullopt;
  const pa_timing_info* timing = pa_stream_get_timing_info(stream.get());
  if (!timing || timing->read_index_corrupt || !timing->playing) return std::nullopt;
  const pa_sample_spec& sampleSpec = *pa_stream_get_sample_spec(stream.get());
  const auto frames = [&](pa_usec_t usec) {
    return static_cast<std::int64_t>(usec * sampleSpec.rate / PA_USEC_PER_SEC);
  };
  const std::int64_t read = timing->read_index / static_cast<std::int64_t>(pa_frame_size(&sampleSpec));
  const std::int64_t heard = read - frames(timing->sink_usec) + frames(pa_timeval_age(&timing->timestamp));
  if (heard < program.SteadyFrom()) return std::nullopt;
  return program.LoopOffsetAt(heard);
}

void LoopPlayer::SamplesRewritten() {
  if (!impl_->connection.IsRunning()) return;
  std::unique_lock guard(impl_->connection);
  if (!impl_->wish) return;
  const Impl::Wish wish = *impl_->wish;
  guard.unlock();
  const LoopSamples loop = ReadLoop(*wish.image, wish.format);
  guard.lock();
  if (!impl_->wish || impl_->wish->image != wish.image || impl_->wish->format != wish.format) return;
  impl_->wish->loop = loop;
  impl_->Ask(Change::InPlace);
}

void LoopPlayer::SetChannels(OutputChannels channels) {
  if (!impl_->connection.IsRunning()) return;
  std::unique_lock guard(impl_->connection);
  if (channels == impl_->channels) return;
  impl_->channels = channels;
  if (!impl_->wish || !impl_->stream) return;
  impl_->resumePlace = true;
  impl_->Ask(Change::Handover);
}

// The wanted level is set under the loop lock: the sound thread, dropping a
// stream, keeps that stream's level as the wanted one, and must not overwrite
// a level set meanwhile.
void LoopPlayer::SetVolumeLevel(std::uint16_t level) {
  if (!impl_->connection.IsRunning()) {
    impl_->volume.WantWithoutServer(level);
    return;
  }
  std::unique_lock guard(impl_->connection);
  impl_->volume.Want(level, impl_->StreamReady());
  impl_->ApplyVolume();
}

std::optional<std::uint16_t> LoopPlayer::ReadVolumeLevel() { return impl_->volume.Read(); }

bool LoopPlayer::IsConnected() const {
  if (!impl_->connection.IsRunning()) return false;
  std::unique_lock guard(impl_->connection);
  return impl_->connection.ReadyContext() != nullptr;
}

bool LoopPlayer::IsStreaming() const {
  if (!impl_->connection.IsRunning()) return false;
  std::unique_lock guard(impl_->connection);
  return impl_->StreamReady();
}

int LoopPlayer::ConnectAttempts() const { return impl_->connection.Attempts(); }

int LoopPlayer::StreamsOpened() const { return impl_->streamsOpened; }

std::chrono::milliseconds LoopPlayer::TargetBuffer() const { return impl_->queue.Target(); }

int LoopPlayer::Underflows() const { return impl_->queue.Underflows(); }

int LoopPlayer::TimingUpdatesHeard() const { return impl_->timingUpdates; }

int LoopPlayer::SinkInputEvents() const { return impl_->sinkInputEvents; }

int LoopPlayer::SinkInputQueries() const { return impl_->sinkInputQueries; }

bool LoopPlayer::ChangesWritten() const {
  if (!impl_->connection.IsRunning()) return true;
  std::unique_lock guard(impl_->connection);
  return !impl_->pending && !impl_->rewritePending;
}

std::optional<std::uint16_t> LoopPlayer::KnownVolumeLevel() const { return impl_->volume.Known(); }

OutputPath LoopPlayer::CurrentOutputPath() const { return impl_->outputProbe.Snapshot(); }

void LoopPlayer::SetOutputPathListener(std::function<void(const OutputPath&)> changed) {
  impl_->outputProbe.SetListener(std::move(changed));
}

void LoopPlayer::SetWriteHookForTest(std::function<void()> hook) {
  if (!impl_->connection.IsRunning()) return;
  std::unique_lock guard(impl_->connection);
  impl_->writeHook = std::move(hook);
}
