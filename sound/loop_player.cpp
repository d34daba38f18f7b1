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
#include <pulse/proplist.h>
#include <pulse/stream.h>
#include <pulse/timeval.h>

#include "image/loop_image.h"
#include "sound/change_lead.h"
#include "sound/loop_transition.h"
#include "sound/output_channels.h"
#include "sound/output_probe.h"
#include "sound/pulse_connection.h"
#include "sound/sound_log.h"
#include "sound/stream_events.h"
#include "sound/stream_volume.h"
#include "sound/wav_header.h"

namespace {

// The output's own share: with PA_STREAM_ADJUST_LATENCY the server sizes the
// sink's buffer from tlength and minreq, (tlength - 2 minreq) / 2.  A rewrite
// of the samples reaches the device through this much, and a PulseAudio sink
// takes the stream in blocks of about this size (see ChangeLead), so it sets
// how soon a change is heard.  The server's own thread runs at a realtime
// priority and raises a device's share by itself if it underruns; the stalls
// of this program are what the request below covers.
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
// The server asks for more once this much has played, so about as much again
// stays queued: a stall of the machine shorter than that is not heard.
// Changes do not wait for it (they rewrite the queue), so it can be generous;
// it also sets how often the player wakes up.
constexpr pa_usec_t kFirstRequest = 100 * PA_USEC_PER_MSEC;
// An underrun raises the request at once to what the last stall needs (see
// Grow), up to this.
constexpr pa_usec_t kLargestRequest = 800 * PA_USEC_PER_MSEC;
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

// Longest fade-out (5 ms).
constexpr pa_usec_t kRamp = 5 * PA_USEC_PER_MSEC;
// A stream that is replaced or stopped plays its fade-out first: the sink's
// share, the ramp and a margin for the server to act on the rewrite.
constexpr pa_usec_t kRetireDelay = 100 * PA_USEC_PER_MSEC;
// How long the player's end waits at most for the fade-out of what plays (a
// server that does not answer must not hold the program's exit up).
constexpr std::chrono::milliseconds kLastFadeWait{500};

pa_buffer_attr BufferFor(pa_usec_t request, pa_usec_t sinkLatency, const pa_sample_spec& sampleSpec) {
  const auto bytes = [&](pa_usec_t usec) {
    return static_cast<std::uint32_t>(pa_usec_to_bytes(usec, &sampleSpec));
  };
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

// The loop's samples as the player keeps them: read from the image once, when
// told to, so that the window may rewrite the image while the loop plays.
LoopSamples CopyLoop(const LoopImage& image, const WavLoopFormat& format) {
  std::vector<std::int16_t> samples(format.dataLength / 2);
  image.CopyOut(kWavHeaderSize, {reinterpret_cast<std::uint8_t*>(samples.data()), format.dataLength});
  return std::make_shared<const std::vector<std::int16_t>>(std::move(samples));
}

pa_proplist* StreamProperties(const WavLoopFormat& format) {
  pa_proplist* properties = pa_proplist_new();
  const std::string name = "Test tone, " + std::to_string(format.sampleRate) + " Hz";
  pa_proplist_sets(properties, PA_PROP_MEDIA_NAME, name.c_str());
  pa_proplist_sets(properties, PA_PROP_MEDIA_ROLE, "test");
  pa_proplist_sets(properties, PA_PROP_APPLICATION_NAME, "Kvintala");
  pa_proplist_sets(properties, PA_PROP_APPLICATION_ICON_NAME, "kvintala");
  return properties;
}

void LogStreamFailure(const char* what, pa_stream* stream) {
  LogSoundFailure(what, pa_context_errno(pa_stream_get_context(stream)));
}

void EndStream(pa_stream* stream) {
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

// With its callbacks cleared under the loop lock, a stream never calls the
// player back again, so nothing reads the image after this.
struct StreamDeleter {
  void operator()(pa_stream* stream) const {
    StreamEvents::Detach(stream);
    if (pa_stream_get_state(stream) == PA_STREAM_CREATING)
      pa_stream_set_state_callback(stream, &EndWhenCreated, nullptr);
    else
      EndStream(stream);
  }
};

void OnBufferAttrSet(pa_stream* stream, int success, void*) {
  if (!success) LogStreamFailure("growing the stream's buffer", stream);
}

// An operation whose outcome arrives in its callback, if any; one that could
// not even be sent is logged here.
void Forget(pa_operation* operation, const char* what, pa_context* context) {
  if (operation)
    pa_operation_unref(operation);
  else
    LogSoundFailure(what, pa_context_errno(context));
}

using Clock = std::chrono::steady_clock;

std::int64_t LeadInFrames(std::uint32_t sampleRate, pa_usec_t sinkLatency) {
  return static_cast<std::int64_t>(LeadIn(sinkLatency) * sampleRate / PA_USEC_PER_SEC);
}

constexpr int kNoLevel = -1;

}  // namespace

struct LoopPlayer::Impl final : PulseConnection::Client, StreamListener {
  // The loop that should play, also while there is no server to play it on.
  struct Wish {
    const LoopImage* image;  // read on the window's thread only
    WavLoopFormat format;
    LoopSamples loop;
  };
  // What the stream plays with: a stream of another shape is replaced.
  struct Shape {
    std::uint32_t sampleRate;
    OutputChannels channels;
    friend bool operator==(const Shape&, const Shape&) = default;
  };
  // A change waits for the server's read position, where it is written.
  enum class Change {
    InPlace,    // the same loop with other samples: a crossfade
    NewSignal,  // the wished loop from its first sample, after a ramp
    Silence,    // fade out and stay silent on the same stream
    Handover,   // fade out, then a new stream of the wished shape
    End,        // fade out, then no stream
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
  void ForgetConnection();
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
  void Retire();
  pa_usec_t FadesStillPlaying() const;
  // Fades out what plays and waits until the fade has played.
  void PlayLastFade();
  void Write(pa_stream* s, std::int64_t from, std::size_t bytes);
  void RequestRewrite();
  void Rewrite(pa_stream* s);
  void Grow(pa_stream* s);
  void ApplyVolume();
  void AskStreamVolume();

  static void OnTimingForRewrite(pa_stream* stream, int success, void* self);
  static void OnVolumeSet(pa_context* context, int success, void* self);
  static void OnSinkInputInfo(pa_context*, const pa_sink_input_info* info, int eol, void* self);
  static void OnStreamRetry(pa_mainloop_api*, pa_time_event*, const timeval*, void* self);
  static void OnRetired(pa_mainloop_api*, pa_time_event*, const timeval*, void* self);
  static void OnFadePlayed(pa_mainloop_api*, pa_time_event*, const timeval*, void* self);

  // Before the connection: its answers may arrive until the loop stops.
  OutputProbe outputProbe;
  StreamEvents events;
  PulseConnection connection;
  PulseTimer streamRetry;
  PulseTimer retireTimer;
  PulseTimer uncorkTimer;
  std::unique_ptr<pa_stream, StreamDeleter> stream;
  // Replaced or stopped streams while their fade-outs play, oldest first:
  // changes in quick succession may leave several.
  struct Retired {
    std::unique_ptr<pa_stream, StreamDeleter> stream;
    Clock::time_point until;  // its fade has played by then
  };
  std::vector<Retired> retiring;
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
  // Stream bytes written so far.
  std::int64_t writeIndex = 0;
  // Where the stream's leading silence ends, in bytes: no change is made
  // before it, so that the loop still starts whole there.
  std::int64_t leadInEnd = 0;
  ChangeLead changeLead;
  pa_usec_t sinkLatency = kPulseSinkLatency;  // what the stream asks of the device
  bool corked = false;       // the stream waits for the old one's fade
  bool fadePlayed = false;   // and that fade has played
  std::vector<std::int16_t> mono;  // scratch for a write
  std::atomic<pa_usec_t> request{kFirstRequest};
  std::atomic<int> underflows{0};
  std::atomic<int> streamsOpened{0};
  std::atomic<int> timingUpdates{0};
  std::atomic<int> sinkInputEvents{0};
  std::atomic<int> sinkInputQueries{0};
  // When the last few write requests of this stream were answered, latest
  // first.  Several: after a stall the requests that queued up meanwhile are
  // answered in a row, and the stall lies before them.
  std::array<std::optional<Clock::time_point>, 4> writes;
  // Per connection: the operations below die with their context unanswered.
  bool rewritePending = false;  // a timing update for a rewrite is on its way
  bool rewriteAgain = false;    // the samples changed again meanwhile
  int volumeOpsInFlight = 0;    // reports meanwhile may hold an older level
  // Levels the UI thread reads without taking the loop lock.
  std::atomic<int> wantedLevel{kNoLevel};  // none until set or read once
  std::atomic<int> streamLevel{kNoLevel};  // the playing stream's, as last known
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
    retiring.clear();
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

void LoopPlayer::Impl::ContextLost() {
  ForgetConnection();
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

// The next stream starts at the level this one had, also when another program
// (the desktop's mixer) set it and the slider has not shown it yet.
void LoopPlayer::Impl::DropStream() {
  outputProbe.StreamDropped(stream.get(), wish.has_value());
  stream.reset();
  if (const int level = streamLevel.exchange(kNoLevel); level != kNoLevel) wantedLevel = level;
  rewritePending = rewriteAgain = false;
  pending.reset();
  corked = false;
  writes.fill(std::nullopt);
}

// libpulse cancels a lost context's operations without calling them back:
// nothing is on its way any more.
void LoopPlayer::Impl::ForgetConnection() {
  volumeOpsInFlight = 0;
  rewritePending = rewriteAgain = false;
  if (const int level = streamLevel.exchange(kNoLevel); level != kNoLevel) wantedLevel = level;
}

void LoopPlayer::Impl::StartStream(pa_usec_t corkedFor) {
  DropStream();
  pa_context* context = connection.ReadyContext();
  if (!context || !wish) return;
  writeIndex = 0;
  shape = WishedShape();
  sinkLatency = connection.ServerIsPipeWire() ? kPipeWireSinkLatency : kPulseSinkLatency;
  const std::int64_t leadIn = LeadInFrames(shape.sampleRate, sinkLatency);
  leadInEnd = leadIn * 2 * StreamChannelCount(shape.channels);
  program = resumeAt ? LoopProgram::FadeIn(wish->loop, leadIn, *resumeAt, RampLength(shape.sampleRate))
                     : LoopProgram::Start(wish->loop, leadIn);
  resumeAt.reset();
  const pa_sample_spec sampleSpec{PA_SAMPLE_S16LE, shape.sampleRate, StreamChannelCount(shape.channels)};
  pa_proplist* properties = StreamProperties(wish->format);
  pa_channel_map stereo;
  pa_channel_map_init_stereo(&stereo);
  stream.reset(pa_stream_new_with_proplist(context, "Kvintala", &sampleSpec,
                                           sampleSpec.channels == 2 ? &stereo : nullptr, properties));
  pa_proplist_free(properties);
  if (!stream) {
    LogSoundFailure("new stream", pa_context_errno(context));
    return;
  }
  ++streamsOpened;
  changeLead.Reset(sinkLatency);
  events.Attach(stream.get());
  outputProbe.StreamCreated(stream.get());
  const pa_buffer_attr attr = BufferFor(request, sinkLatency, sampleSpec);
  // Until the level is set or read once, the server chooses it.
  pa_cvolume volume;
  const int level = wantedLevel;
  if (level != kNoLevel) pa_cvolume_set(&volume, sampleSpec.channels, VolumeFromLevel(std::uint16_t(level)));
  corked = corkedFor > 0;
  fadePlayed = false;
  if (corked) connection.Arm(uncorkTimer.get(), corkedFor);
  const auto flags = static_cast<pa_stream_flags_t>(PA_STREAM_ADJUST_LATENCY | PA_STREAM_AUTO_TIMING_UPDATE |
                                                    (corked ? PA_STREAM_START_CORKED : 0));
  // Asked for once: if that device has gone meanwhile, the stream fails and
  // the retry takes the default.
  const std::string device = std::exchange(followedDevice, {});
  if (pa_stream_connect_playback(stream.get(), device.empty() ? nullptr : device.c_str(), &attr, flags,
                                 level != kNoLevel ? &volume : nullptr, nullptr) < 0) {
    LogStreamFailure("connecting the stream", stream.get());
    ArmStreamRetry();
  }
}

void LoopPlayer::Impl::ArmStreamRetry() {
  if (streamRetry) connection.Arm(streamRetry.get(), kStreamRetryDelay);
}

// Writes `bytes` of the program at stream byte `from`; where that lies
// before the write index, what is queued there is replaced.
void LoopPlayer::Impl::Write(pa_stream* s, std::int64_t from, std::size_t bytes) {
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
    mono.resize(frames);
    program.Render(from / static_cast<std::int64_t>(frameSize), mono);
    SpreadOverChannels(mono, shape.channels, {static_cast<std::int16_t*>(buffer), n / sizeof(std::int16_t)});
    if (pa_stream_write(s, buffer, n, nullptr, from, PA_SEEK_ABSOLUTE) < 0) {
      LogStreamFailure("stream write", s);
      pa_stream_cancel_write(s);
      return;
    }
    from += static_cast<std::int64_t>(n);
    writeIndex = std::max(writeIndex, from);
    bytes -= n;
  }
}

void LoopPlayer::Impl::RequestRewrite() {
  if (!StreamReady()) return;
  if (rewritePending) {
    rewriteAgain = true;
    return;
  }
  pa_operation* op = pa_stream_update_timing_info(stream.get(), &OnTimingForRewrite, this);
  rewritePending = op != nullptr;
  Forget(op, "asking for the read position", pa_stream_get_context(stream.get()));
}

// Rewrites what is queued from the server's read position on, with a change
// that waits applied as close to it as the server takes it whole (see
// ChangeLead).  What the device already holds is heard unchanged.
void LoopPlayer::Impl::Rewrite(pa_stream* s) {
  const pa_timing_info* timing = pa_stream_get_timing_info(s);
  if (!timing || timing->read_index_corrupt) return;
  const std::size_t frameSize = pa_frame_size(pa_stream_get_sample_spec(s));
  std::int64_t from = std::max<std::int64_t>(timing->read_index, 0);
  from -= from % static_cast<std::int64_t>(frameSize);
  pa_usec_t fadePlayedAfter = 0;  // from the answer on
  if (pending) {
    const std::int64_t read = from;
    const auto age = [&] { return timing->transport_usec + pa_timeval_age(&timing->timestamp); };
    pa_usec_t after = changeLead.After(timing->sink_usec, age());
    LoopProgram changed;
    // Working out the change takes a while, and a busy machine may stop this
    // thread in the middle: if the answer has grown so old meanwhile that the
    // sink may take the change's start before the rewrite lands, the change
    // moves past what the sink takes first.
    for (int tries = 0;; ++tries) {
      // After an underrun nothing is queued: the change starts with the next write.
      const auto lead = static_cast<std::int64_t>(pa_usec_to_bytes(after, pa_stream_get_sample_spec(s)));
      from = std::max(std::min(read + lead, writeIndex), leadInEnd);
      changed = ChangedProgram(*pending, from / static_cast<std::int64_t>(frameSize));
      const pa_usec_t later = changeLead.After(timing->sink_usec, age());
      if (later <= after || tries == 2) break;
      after = later;
    }
    // The device plays the fade after what it already holds (and after the
    // leading silence, for a change that came during it).
    const pa_usec_t ahead = pa_bytes_to_usec(static_cast<std::uint64_t>(std::max<std::int64_t>(from - read, 0)),
                                             pa_stream_get_sample_spec(s));
    fadePlayedAfter = timing->sink_usec + std::max(after, ahead) + kRamp;
    ApplyChange(from / static_cast<std::int64_t>(frameSize), std::move(changed));
    program = program.Pruned(read / static_cast<std::int64_t>(frameSize));
  }
  if (from < writeIndex) Write(s, from, static_cast<std::size_t>(writeIndex - from));
  if (!retiring.empty() && retiring.back().stream.get() == s) {
    // Its fade is queued: it plays that out, and nothing more is written
    // (the player hears only its current stream).
    const Clock::time_point now = Clock::now();
    retiring.back().until = now + std::chrono::microseconds(kRetireDelay);
    if (retiring.size() == 1) connection.Arm(retireTimer.get(), kRetireDelay);
    // The next stream sounds once the fade has played (and any fade before
    // it that is still playing), not over it.
    fadesPlayed = std::max(fadesPlayed, now + std::chrono::microseconds(fadePlayedAfter));
    if (wish) StartStream(FadesStillPlaying());
  }
}

// A change the user asked for, written just past the server's read position.  The
// latest wins, but a new signal is not taken back by a crossfade in place
// (the crossfade's samples are the new signal's), and a new stream is not
// taken back by a change that a new stream carries anyway.
void LoopPlayer::Impl::Ask(Change change) {
  if (!StreamReady()) {
    // Nothing is written before the stream is ready: no ramp is needed.
    if (change == Change::End || !wish) {
      DropStream();
    } else if (stream && change != Change::Handover) {
      program = change == Change::Silence ? LoopProgram(writeIndex)
                                          : LoopProgram::Start(wish->loop, LeadInFrames(shape.sampleRate, sinkLatency));
    } else {
      StartStream(FadesStillPlaying());
    }
    return;
  }
  if (pending == Change::Handover && change != Change::End) change = Change::Handover;
  if (pending == Change::NewSignal && change == Change::InPlace) change = Change::NewSignal;
  pending = change;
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
  retiring.push_back({std::move(stream), Clock::time_point::max()});
  DropStream();
}

// Each stream goes once its own fade has played; a second hand-over soon
// after the first must not cut the first one's fade.
void LoopPlayer::Impl::Retire() {
  const Clock::time_point now = Clock::now();
  std::erase_if(retiring, [&](const Retired& r) { return r.until <= now; });
  if (retiring.empty() || retiring.front().until == Clock::time_point::max()) return;
  const auto left = std::chrono::duration_cast<std::chrono::microseconds>(retiring.front().until - now);
  connection.Arm(retireTimer.get(), static_cast<pa_usec_t>(left.count()) + 1);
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
  while ((pending || !retiring.empty()) && connection.ReadyContext() && Clock::now() < deadline) {
    guard.unlock();
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
    guard.lock();
  }
}

// An underrun says the machine stalled longer than the queue lasts.  What is
// queued when the server asks for more (the request and the sink's share)
// must outlast the next such stall, so the request becomes at least the
// longest the player just went without writing (the usual interval, one
// request, and the stall itself: the request is the margin), and at least
// twice what it was: a stall that comes back is not heard a second time.
void LoopPlayer::Impl::Grow(pa_stream* s) {
  pa_usec_t needed = 2 * request;
  if (writes[0]) {
    Clock::duration gap = Clock::now() - *writes[0];
    for (std::size_t i = 1; i < writes.size() && writes[i]; ++i) gap = std::max(gap, *writes[i - 1] - *writes[i]);
    const auto usec = std::chrono::duration_cast<std::chrono::microseconds>(gap).count();
    needed = std::max(needed, static_cast<pa_usec_t>(usec));
  }
  const pa_usec_t grown = std::min(needed, kLargestRequest);
  if (grown <= request) return;
  request = grown;
  const pa_buffer_attr attr = BufferFor(grown, sinkLatency, *pa_stream_get_sample_spec(s));
  Forget(pa_stream_set_buffer_attr(s, &attr, &OnBufferAttrSet, nullptr), "growing the stream's buffer",
         pa_stream_get_context(s));
}

void LoopPlayer::Impl::ApplyVolume() {
  const int level = wantedLevel;
  pa_context* context = connection.ReadyContext();
  if (level == kNoLevel || !context || !StreamReady()) return;
  pa_cvolume volume;
  pa_cvolume_set(&volume, pa_stream_get_sample_spec(stream.get())->channels,
                 VolumeFromLevel(std::uint16_t(level)));
  pa_operation* op = pa_context_set_sink_input_volume(context, pa_stream_get_index(stream.get()),
                                                      &volume, &OnVolumeSet, this);
  if (op) ++volumeOpsInFlight;
  Forget(op, "setting the stream's volume", context);
}

void LoopPlayer::Impl::AskStreamVolume() {
  pa_context* context = connection.ReadyContext();
  if (!context || volumeOpsInFlight > 0) return;
  ++sinkInputQueries;
  Forget(pa_context_get_sink_input_info(context, pa_stream_get_index(stream.get()), &OnSinkInputInfo,
                                        this),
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
      if (const int level = streamLevel.exchange(kNoLevel); level != kNoLevel) wantedLevel = level;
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
  Write(s, writeIndex, bytes);
  std::shift_right(writes.begin(), writes.end(), 1);
  writes[0] = Clock::now();
}

void LoopPlayer::Impl::Underflowed(pa_stream* s) {
  if (s != stream.get()) return;
  ++underflows;
  Grow(s);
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

void LoopPlayer::Impl::OnVolumeSet(pa_context* context, int success, void* self) {
  auto* impl = static_cast<Impl*>(self);
  if (!success) LogSoundFailure("setting the stream's volume", pa_context_errno(context));
  // Reports that arrived meanwhile may hold an older level: ask again.
  if (--impl->volumeOpsInFlight == 0 && impl->StreamReady()) impl->AskStreamVolume();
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
  if (impl->volumeOpsInFlight > 0) return;
  if (info->index != pa_stream_get_index(impl->stream.get())) return;
  impl->streamLevel = LevelFromVolume(pa_cvolume_max(&info->volume));
}

void LoopPlayer::Impl::OnStreamRetry(pa_mainloop_api*, pa_time_event*, const timeval*, void* self) {
  auto* impl = static_cast<Impl*>(self);
  if (impl->wish && !impl->StreamUnderWay()) impl->StartStream();
}

void LoopPlayer::Impl::OnRetired(pa_mainloop_api*, pa_time_event*, const timeval*, void* self) {
  static_cast<Impl*>(self)->Retire();
}

void LoopPlayer::Impl::OnFadePlayed(pa_mainloop_api*, pa_time_event*, const timeval*, void* self) {
  auto* impl = static_cast<Impl*>(self);
  impl->fadePlayed = true;
  impl->Uncork();
}

void LoopPlayer::Impl::Uncork() {
  if (!corked || !fadePlayed || !StreamReady()) return;
  corked = false;
  Forget(pa_stream_cork(stream.get(), 0, nullptr, nullptr), "starting the stream",
         pa_stream_get_context(stream.get()));
}

LoopPlayer::LoopPlayer() : impl_(std::make_unique<Impl>()) {}

LoopPlayer::~LoopPlayer() = default;

// The loop is copied here, outside the loop lock: the sound thread never
// waits for it.
void LoopPlayer::PlayLoop(const LoopImage& image) {
  if (!impl_->connection.IsRunning()) return;
  std::array<std::uint8_t, kWavHeaderSize> header{};
  image.CopyOut(0, header);
  const auto format = ParseWavHeader(header, image.Size() - kWavHeaderSize);
  // The player spreads a mono loop over the channels; other images it does not play.
  const LoopSamples loop = format && format->channels == 1 ? CopyLoop(image, *format) : nullptr;
  std::unique_lock guard(impl_->connection);
  if (!loop) {
    impl_->wish.reset();
    impl_->Ask(Impl::Change::End);
    return;
  }
  impl_->wish = Impl::Wish{&image, *format, loop};
  impl_->resumePlace = false;
  const bool sameShape = impl_->stream && impl_->shape == impl_->WishedShape();
  impl_->Ask(sameShape ? Impl::Change::NewSignal : Impl::Change::Handover);
}

void LoopPlayer::Stop() {
  if (!impl_->connection.IsRunning()) return;
  std::unique_lock guard(impl_->connection);
  impl_->wish.reset();
  impl_->Ask(Impl::Change::End);
}

void LoopPlayer::Silence() {
  if (!impl_->connection.IsRunning()) return;
  std::unique_lock guard(impl_->connection);
  if (impl_->stream) impl_->Ask(Impl::Change::Silence);
}

void LoopPlayer::SamplesRewritten() {
  if (!impl_->connection.IsRunning()) return;
  std::unique_lock guard(impl_->connection);
  if (!impl_->wish) return;
  const Impl::Wish wish = *impl_->wish;
  guard.unlock();
  const LoopSamples loop = CopyLoop(*wish.image, wish.format);
  guard.lock();
  if (!impl_->wish || impl_->wish->image != wish.image || impl_->wish->format != wish.format) return;
  impl_->wish->loop = loop;
  impl_->Ask(Impl::Change::InPlace);
}

void LoopPlayer::SetChannels(OutputChannels channels) {
  if (!impl_->connection.IsRunning()) return;
  std::unique_lock guard(impl_->connection);
  if (channels == impl_->channels) return;
  impl_->channels = channels;
  if (!impl_->wish || !impl_->stream) return;
  impl_->resumePlace = true;
  impl_->Ask(Impl::Change::Handover);
}

// The wanted level is set under the loop lock: the sound thread, dropping a
// stream, keeps that stream's level as the wanted one, and must not overwrite
// a level set meanwhile.
void LoopPlayer::SetVolumeLevel(std::uint16_t level) {
  if (!impl_->connection.IsRunning()) {
    impl_->wantedLevel = level;
    return;
  }
  std::unique_lock guard(impl_->connection);
  impl_->wantedLevel = level;
  if (!impl_->StreamReady()) return;
  impl_->streamLevel = level;  // what a read must give from now on
  impl_->ApplyVolume();
}

std::optional<std::uint16_t> LoopPlayer::ReadVolumeLevel() {
  const int level = impl_->streamLevel;
  if (level == kNoLevel) return std::nullopt;
  impl_->wantedLevel = level;
  return static_cast<std::uint16_t>(level);
}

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

std::chrono::milliseconds LoopPlayer::TargetBuffer() const {
  return std::chrono::milliseconds(2 * impl_->request / PA_USEC_PER_MSEC);
}

int LoopPlayer::Underflows() const { return impl_->underflows; }

int LoopPlayer::TimingUpdatesHeard() const { return impl_->timingUpdates; }

int LoopPlayer::SinkInputEvents() const { return impl_->sinkInputEvents; }

int LoopPlayer::SinkInputQueries() const { return impl_->sinkInputQueries; }

std::optional<std::uint16_t> LoopPlayer::KnownVolumeLevel() const {
  const int level = impl_->streamLevel;
  if (level == kNoLevel) return std::nullopt;
  return static_cast<std::uint16_t>(level);
}

OutputPath LoopPlayer::CurrentOutputPath() const { return impl_->outputProbe.Snapshot(); }

void LoopPlayer::SetOutputPathListener(std::function<void(const OutputPath&)> changed) {
  impl_->outputProbe.SetListener(std::move(changed));
}

void LoopPlayer::SetWriteHookForTest(std::function<void()> hook) {
  if (!impl_->connection.IsRunning()) return;
  std::unique_lock guard(impl_->connection);
  impl_->writeHook = std::move(hook);
}
