// SPDX-License-Identifier: GPL-3.0-or-later
// The player end to end: it plays into the private server's null sink and the
// sink's monitor is recorded, so every check is on the samples actually heard.
#include "sound/loop_player.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <optional>
#include <ostream>
#include <span>
#include <string>
#include <thread>
#include <vector>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include "image/sweep_image.h"
#include "image/wave_image.h"
#include "sound/model/loop_transition.h"
#include "sound/model/stream_volume.h"
#include "recording/change_analysis.h"
#include "tests/support/environment_override.h"
#include "tests/support/resident_memory.h"
#include "recording/loop_match.h"
#include "recording/monitor_recorder.h"
#include "tests/support/server_outage.h"
#include "tests/support/shared_recording.h"
#include "tests/support/sink_inputs.h"
#include "tests/support/wait_until.h"

namespace {

using namespace std::chrono_literals;

constexpr std::size_t kRate = 48000;
// A tenth of a second: half a second of recording holds several passes.
constexpr std::size_t kLoopSamples = 4800;
// A stream's first samples never reach the recording; a start from the first
// sample shows as a phase below this.
constexpr std::size_t kLostAtStart = kRate / 20;
// What the sink has already taken from a stream still plays after a stop.
constexpr auto kPlayOut = 200ms;
constexpr std::size_t kPlayOutSamples = kRate / 5;

// `loop` as the image's data, followed by other samples that must never play.
void FillImage(WaveImage& image, const std::vector<std::int16_t>& loop, std::uint32_t seed) {
  WriteHeaderTemplate(image);
  image.Seek(WaveImage::kHeaderSize);
  image.WriteSamples(DistinctPattern(WaveImage::kMaxDataLength / 2, seed));
  SetDataLength(image, static_cast<std::uint32_t>(2 * loop.size()));
  image.Seek(WaveImage::kHeaderSize);
  image.WriteSamples(loop);
}

void RewriteSamples(WaveImage& image, const std::vector<std::int16_t>& loop) {
  image.Seek(WaveImage::kHeaderSize);
  image.WriteSamples(loop);
}

// The loop as heard from its first sample at or after `from` on, with its
// length along its own timeline (only a cycle the server itself reports
// missed does not end it, recording/loop_match.h).  The player keeps enough queued to
// outlast the machine's stalls, so a loop that breaks off into silence is a
// failure, as is a loop that is not heard at all.
std::optional<LoopFound> HeardLoop(const LoopFinder& finder, const std::vector<std::int16_t>& recording,
                                   std::size_t from, Resume resume) {
  auto found = finder.Find(recording, from);
  if (!found) {
    ADD_FAILURE() << "the loop is not in the recording";
    return std::nullopt;
  }
  found->length = TimelineRun(recording, found->start, finder.Loop(), found->phase, resume);
  const std::size_t end = found->start + found->length;
  if (FirstSilence(recording, end) < recording.size())
    ADD_FAILURE() << "the loop broke off into silence "
                  << DescribeBreak(recording, finder.Loop(), end, (found->phase + found->length) % kLoopSamples);
  return found;
}

// The loop heard from `from` on is the new one, from its first sample to the
// end of the recording: nothing of the old one, nothing past the data.
std::optional<LoopFound> ExpectNewLoopToTheEnd(const LoopFinder& finder,
                                               const std::vector<std::int16_t>& recording, std::size_t from,
                                               Resume resume) {
  const auto found = HeardLoop(finder, recording, from, resume);
  if (!found) return found;
  // The ramp before the first sample fades the loop's last samples in, and
  // its end may equal them: the loop is heard from its first sample when
  // it is found there or a ramp before.
  EXPECT_LT((found->phase + RampLength(kRate)) % kLoopSamples, kLostAtStart + RampLength(kRate));
  EXPECT_EQ(found->start + found->length, recording.size());
  return found;
}

class PlayerTest : public SharedRecordingTest {
protected:
  void SetUp() override {
    if (!std::getenv("PULSE_SERVER")) GTEST_SKIP() << "no private sound server (tools/test.sh starts one)";
    FillImage(image_, loopA_, 3);
    StartRecording();
  }

  void WaitForStream(const LoopPlayer& player) {
    ASSERT_TRUE(WaitUntil([&] { return player.IsStreaming(); })) << "no stream";
  }

  const std::vector<std::int16_t> loopA_ = DistinctPattern(kLoopSamples, 1);
  const std::vector<std::int16_t> loopB_ = DistinctPattern(kLoopSamples, 2);
  const LoopFinder findA_{loopA_};
  const LoopFinder findB_{loopB_};
  WaveImage image_;
  static_assert(kRecordingRate == kRate);
};

TEST_F(PlayerTest, LoopsTheDataFromItsFirstSampleWithoutGaps) {
  const std::size_t from = recorder_->Count();
  LoopPlayer player;
  player.PlayLoop(image_);  // before the server has answered: kept until it has
  WaitForStream(player);
  Record(600ms);

  if (const auto found =
          ExpectNewLoopToTheEnd(findA_, recorder_->Samples(), from, ServerResume(*recorder_))) {
    EXPECT_GT(found->length, 4 * kLoopSamples);
  }
}

TEST_F(PlayerTest, RewrittenSamplesAreHeardWithoutARestart) {
  FillImage(image_, loopA_, 3);
  LoopPlayer player;
  player.PlayLoop(image_);
  WaitForStream(player);
  const std::size_t from = recorder_->Count();
  Record(300ms);
  RewriteSamples(image_, loopB_);
  player.SamplesRewritten();
  Record(400ms);

  EXPECT_TRUE(player.IsStreaming());
  const auto recording = recorder_->Samples();
  const auto before = HeardLoop(findA_, recording, from, ServerResume(*recorder_));
  ASSERT_TRUE(before);
  const std::size_t switchAt = before->start + before->length;
  EXPECT_LT(switchAt, recording.size()) << "the rewrite was not heard";
  // After a crossfade of at most 5 ms the new samples go on from the loop
  // index the old ones had reached.
  const auto heard =
      FindChange(recording, from, loopA_, loopB_, false, kRate / 100, ServerResume(*recorder_));
  ASSERT_TRUE(heard) << "the new samples were not heard";
  EXPECT_LE(heard->newStart - heard->oldEnd, RampLength(kRate));
  const std::size_t phase = (before->phase + before->length + heard->newStart - heard->oldEnd) % kLoopSamples;
  EXPECT_EQ(heard->newPhase, phase);
  EXPECT_EQ(heard->newStart + heard->newLength, recording.size());
  EXPECT_GT(heard->newLength, kLoopSamples);
}

TEST_F(PlayerTest, ANewStartReplacesTheLoopFromItsFirstSample) {
  WaveImage other;
  FillImage(other, loopB_, 4);
  LoopPlayer player;
  player.PlayLoop(image_);
  WaitForStream(player);
  Record(300ms);
  const std::size_t replacedAt = recorder_->Count();
  player.PlayLoop(other);
  Record(500ms);
  ExpectNewLoopToTheEnd(findB_, recorder_->Samples(), replacedAt, ServerResume(*recorder_));
}

// A slow tone at full scale: started anywhere but at its first sample, its
// first sample after the silence is a step far larger than its own.
std::vector<std::int16_t> SlowTone() {
  std::vector<std::int16_t> loop(kRate / 50);
  for (std::size_t i = 0; i < loop.size(); ++i)
    loop[i] = static_cast<std::int16_t>(std::lround(32767 * std::sin(2 * M_PI * 50 * double(i) / kRate)));
  return loop;
}

// Where the stream starts in the recording from `from` on (which must begin
// in silence): the first sample heard must be the loop's first that is not
// zero, followed by the loop, with no step larger than the loop's own.
void ExpectHeardFromTheFirstSample(const std::vector<std::int16_t>& recording, std::size_t from,
                                   const std::vector<std::int16_t>& loop, Resume resume) {
  const std::size_t start = FirstSound(recording, from);
  ASSERT_LT(start, recording.size()) << "nothing was heard";
  ASSERT_GT(start, from) << "the recording did not begin in silence";
  const auto firstSound = static_cast<std::size_t>(std::find_if(loop.begin(), loop.end(), [](std::int16_t s) {
                                                     return s != 0;
                                                   }) - loop.begin());
  const auto found = LoopFinder(loop).Find(recording, start);
  ASSERT_TRUE(found) << "the loop is not in the recording";
  EXPECT_EQ(found->start, start) << "something else sounds before the loop";
  EXPECT_EQ(found->phase, firstSound) << "the stream's first " << found->phase - firstSound
                                      << " samples were not heard (first heard " << recording[start] << ")";
  // And from there on the loop's own timeline to the end of the recording.
  const std::size_t run = TimelineRun(recording, start, loop, firstSound, resume);
  EXPECT_EQ(start + run, recording.size())
      << "the loop breaks off " << DescribeBreak(recording, loop, start + run, (firstSound + run) % loop.size());
  const std::span<const std::int16_t> onset(recording.data() + start - 1, std::min<std::size_t>(loop.size(),
                                                                                                  recording.size() - start + 1));
  EXPECT_LE(LargestStep(onset), LargestLoopStep(loop));
}

// With the volume at its default and with one set (set once more on the
// server when the stream is ready), as the window always does.
class StreamStartTest : public PlayerTest, public testing::WithParamInterface<bool> {};

TEST_P(StreamStartTest, ANewStreamStartsAtTheLoopsFirstSample) {
  const std::vector<std::int16_t> tone = SlowTone();
  WaveImage image;
  FillImage(image, tone, 5);
  for (int run = 0; run < 3; ++run) {
    SCOPED_TRACE(run);
    Record(150ms);  // the previous stream's last samples go by
    const std::size_t from = recorder_->Count();
    LoopPlayer player;
    if (GetParam()) player.SetVolumeLevel(65535);
    player.PlayLoop(image);
    WaitForStream(player);
    // Longer than the half second of a fault that recurs that often.
    Record(600ms);
    ExpectHeardFromTheFirstSample(recorder_->Samples(), from, tone, ServerResume(*recorder_));
  }
}

INSTANTIATE_TEST_SUITE_P(Volume, StreamStartTest, testing::Values(false, true),
                         [](const testing::TestParamInfo<bool>& p) { return p.param ? "Set" : "Default"; });

// The stream that follows a channel or rate change starts whole too: its
// first sample after the old one's fade-out and the silence between them
// (its fade-in, or the new loop's first sample) takes no step larger than the
// tone's own, where a lost start would jump into the tone's middle.
struct Handover {
  const char* name;
  std::function<void(LoopPlayer&)> change;
};

class HandoverStartTest : public PlayerTest, public testing::WithParamInterface<Handover> {};

TEST_P(HandoverStartTest, TheNewStreamIsHeardFromItsFirstSample) {
  const std::vector<std::int16_t> tone = SlowTone();
  WaveImage image;
  FillImage(image, tone, 5);
  const int allowed = AllowedStep(LargestLoopStep(tone), RampLength(kRate));
  for (int run = 0; run < 3; ++run) {
    SCOPED_TRACE(run);
    Record(150ms);  // the previous stream's last samples go by
    LoopPlayer player;
    const std::size_t started = recorder_->Count();
    player.PlayLoop(image);
    WaitForStream(player);
    // More than half a second of the old stream, so that a fault that recurs
    // as often is heard in it.
    Record(700ms);
    const int streams = player.StreamsOpened();
    const std::size_t from = recorder_->Count();
    GetParam().change(player);
    ASSERT_TRUE(WaitUntil([&] { return player.StreamsOpened() > streams && player.IsStreaming(); }));
    Record(400ms);
    const auto recording = recorder_->Samples();
    // The old stream on its own timeline from its first sample heard to the
    // change (the new one is resampled or mixed down on this sink).
    const auto old = LoopFinder(tone).Find(recording, started);
    ASSERT_TRUE(old) << "the old stream is not heard";
    const std::size_t oldRun = TimelineRun(recording, old->start, tone, old->phase, ServerResume(*recorder_));
    EXPECT_GE(old->start + oldRun, from)
        << "the old stream breaks off before the change "
        << DescribeBreak(recording, tone, old->start + oldRun, (old->phase + oldRun) % tone.size());
    // The silence between the two streams: a millisecond of zeros or more,
    // after the old stream's last sample (a missed cycle forgiven within it
    // leaves a silence of its own).
    std::size_t gap = std::max(from, old->start + oldRun);
    while (gap < recording.size() && LongestZeroRun(std::span(recording).subspan(gap, std::min<std::size_t>(
                                                                                          48, recording.size() - gap))) < 48)
      gap = FirstSilence(recording, gap + 1);
    ASSERT_LT(gap, recording.size()) << "no silence between the streams";
    const std::size_t start = FirstSound(recording, gap);
    ASSERT_LT(start + kRate / 100, recording.size()) << "the new stream is not heard";
    const int step = LargestStep(std::span(recording).subspan(start - 1, kRate / 100));
    EXPECT_LE(step, allowed) << "the new stream starts with " << recording[start] << " after "
                             << start - gap << " zeros";
  }
}

INSTANTIATE_TEST_SUITE_P(Changes, HandoverStartTest,
                         testing::Values(Handover{"Channels",
                                                  [](LoopPlayer& player) {
                                                    player.SetChannels(OutputChannels::Left);
                                                  }},
                                         Handover{"Rate96000",
                                                  [](LoopPlayer& player) {
                                                    static WaveImage faster;
                                                    std::vector<std::int16_t> tone(96000 / 50);
                                                    for (std::size_t i = 0; i < tone.size(); ++i)
                                                      tone[i] = static_cast<std::int16_t>(
                                                          std::lround(32767 * std::sin(2 * M_PI * double(i) / double(tone.size()))));
                                                    FillImage(faster, tone, 6);
                                                    WriteRateFields(faster, 96000);
                                                    player.PlayLoop(faster);
                                                  }}),
                         [](const testing::TestParamInfo<Handover>& p) { return p.param.name; });

TEST_F(PlayerTest, StopEndsTheSound) {
  LoopPlayer player;
  player.Stop();  // nothing plays yet: nothing happens
  const std::size_t from = recorder_->Count();
  player.PlayLoop(image_);
  WaitForStream(player);
  Record(300ms);
  player.Stop();
  const std::size_t stoppedAt = recorder_->Count();
  EXPECT_TRUE(WaitUntil([&] { return !player.IsStreaming(); }, 1s)) << "the stream outlives its fade-out";
  Record(500ms);
  player.Stop();

  const auto recording = recorder_->Samples();
  EXPECT_TRUE(findA_.Find(recording, from));
  EXPECT_EQ(FirstSound(recording, stoppedAt + kPlayOutSamples), recording.size());
  EXPECT_FALSE(player.IsStreaming());
}

TEST_F(PlayerTest, AnInvalidHeaderStopsTheLoopAndPlaysNothing) {
  LoopPlayer player;
  player.PlayLoop(image_);
  WaitForStream(player);
  image_.Seek(34);
  image_.Write16(8);  // 8 bits per sample
  player.PlayLoop(image_);
  const std::size_t replacedAt = recorder_->Count();
  Record(500ms);

  const auto recording = recorder_->Samples();
  EXPECT_EQ(FirstSound(recording, replacedAt + kPlayOutSamples), recording.size());
  EXPECT_FALSE(player.IsStreaming());
}

// Checks that every sound from `from` on is loop a, loop b or a crossfade of
// the two at the same loop index: between a[k] and b[k], at the index that
// runs on through that stretch of sound.  A sample torn between two rewrites,
// or a crossfade at the wrong place, falls outside; a silence before the
// sound's end is a break, unless the server reports a missed cycle there (the
// index is then found afresh).  Returns how many samples it checked.
std::size_t ExpectOnlyMixesOfTheTwo(const LoopFinder& findA, const LoopFinder& findB,
                                    const std::vector<std::int16_t>& a, const std::vector<std::int16_t>& b,
                                    const std::vector<std::int16_t>& recording, std::size_t from, Resume resume) {
  std::size_t checked = 0;
  std::size_t foreign = 0;
  int forgiven = 0;
  for (std::size_t begin = FirstSound(recording, from); begin < recording.size();) {
    const std::size_t end = FirstSilence(recording, begin);
    // A crossfade of opposite samples may pass through one zero.
    const std::size_t next = FirstSound(recording, end);
    if (next < recording.size() && next - end > 1) {
      // One in this second at most, as in TimelineRun.
      const auto evidence = resume.misses && forgiven == 0 ? resume.misses->MissAt(resume.offset + end) : std::nullopt;
      forgiven += evidence ? 1 : 0;
      if (evidence)
        std::fprintf(stderr, "forgiven: a missed cycle at recording sample %zu (%zu samples of silence); the server's word: %s\n",
                     end, next - end, evidence->c_str());
      else
        ADD_FAILURE() << next - end << " samples of silence at sample " << end << " of " << recording.size();
    }
    auto found = findA.Find(recording, begin);
    const auto inB = findB.Find(recording, begin);
    if (!found || (inB && inB->start < found->start)) found = inB;
    if (found && found->start < end) {
      const std::size_t phase = (found->phase + a.size() - (found->start - begin) % a.size());
      for (std::size_t i = begin; i < end; ++i) {
        const std::size_t k = (phase + i - begin) % a.size();
        // One step of rounding either way.
        if (recording[i] < std::min(a[k], b[k]) - 1 || recording[i] > std::max(a[k], b[k]) + 1) ++foreign;
      }
      checked += end - begin;
    }
    begin = FirstSound(recording, end);
  }
  EXPECT_EQ(foreign, 0u) << "samples heard that are neither loop nor a mix of the two";
  return checked;
}

// One thread rewrites the samples over and over while the loop plays.  It
// pauses a moment between rewrites: on two cores, and slowed down further
// under ThreadSanitizer, a writer that never pauses starves the sound server
// into underruns, and what is heard must still be long enough to check.
TEST_F(PlayerTest, RewritingOverAndOverWhilePlaying) {
  LoopPlayer player;
  player.PlayLoop(image_);
  WaitForStream(player);
  const std::size_t from = recorder_->Count();

  std::atomic<bool> done{false};
  std::thread writer([&] {
    for (bool second = true; !done; second = !second) {
      RewriteSamples(image_, second ? loopB_ : loopA_);
      player.SamplesRewritten();
      // Each rewrite is heard as a 5 ms crossfade; rewrites a little further
      // apart leave stretches of either loop whole, which the check aligns on.
      std::this_thread::sleep_for(std::chrono::microseconds(200 + 8000 * (second ? 1 : 0)));
    }
  });
  Record(1000ms);
  done = true;
  writer.join();
  EXPECT_TRUE(player.IsStreaming());
  player.Stop();

  const auto recording = recorder_->Samples();
  EXPECT_GT(ExpectOnlyMixesOfTheTwo(findA_, findB_, loopA_, loopB_, recording, from, ServerResume(*recorder_)),
            kRate / 4);
}

// A sweep's image, handed while it is still being built and told of when it
// is whole, is read where it lies: its first part plays, and the rest, built
// meanwhile on another thread, follows on the loop's own timeline.
TEST_F(PlayerTest, AnImageHandedWhileItIsBuiltPlaysOnThroughThePartBuiltLater) {
  const std::vector<std::int16_t> loop = DistinctPattern(3 * kRate, 5);
  const auto image = SweepImage::Create(
      kRate, loop.size(),
      [&loop](std::span<std::int16_t> out, std::size_t first) {
        std::copy_n(loop.begin() + static_cast<std::ptrdiff_t>(first), out.size(), out.begin());
      },
      kRate);
  ASSERT_TRUE(image);
  ASSERT_TRUE(image->BuildNextPiece());  // its first second
  const std::size_t from = recorder_->Count();
  LoopPlayer player;
  player.PlayLoop(*image);
  WaitForStream(player);
  std::thread build([&] { image->BuildAll(); });
  build.join();
  player.SamplesRewritten();
  Record(1500ms);

  const auto recording = recorder_->Samples();
  const auto found = HeardLoop(LoopFinder(loop), recording, from, ServerResume(*recorder_));
  ASSERT_TRUE(found);
  EXPECT_LT(found->phase, kLostAtStart) << "not heard from its first sample";
  EXPECT_EQ(found->start + found->length, recording.size()) << "the loop breaks off at loop index "
                                                            << found->phase + found->length;
  EXPECT_GT(found->phase + found->length, kRate + kRate / 4) << "the part built later was not heard";
}

TEST_F(PlayerTest, ALostServerIsNotFatalAndTheLoopComesBack) {
  const char* dir = std::getenv("KVINTALA_PULSE_DIR");
  if (!dir) GTEST_SKIP() << "KVINTALA_PULSE_DIR is not set";
  WaveImage other;
  FillImage(other, loopB_, 4);
  LoopPlayer player;
  player.PlayLoop(image_);
  WaitForStream(player);

  StopRecording();
  ServerOutage outage(dir);
  ASSERT_TRUE(outage.Begin());
  EXPECT_TRUE(WaitUntil([&] { return !player.IsConnected(); }));
  EXPECT_FALSE(player.IsStreaming());
  ASSERT_TRUE(outage.End());

  // Still wanted, so it plays again without being asked.
  StartRecording();
  EXPECT_TRUE(WaitUntil([&] { return player.IsStreaming(); }));
  {
    const std::size_t from = recorder_->Count();
    Record(400ms);
    const auto recording = recorder_->Samples();
    if (const auto found = HeardLoop(findA_, recording, from, ServerResume(*recorder_))) {
      EXPECT_EQ(found->start + found->length, recording.size());
    }
  }

  // The same for a new loop, over more than half a second of it: a fault
  // that recurs as often and fell where the old loop gave way is heard again.
  const std::size_t from = recorder_->Count();
  player.PlayLoop(other);
  Record(700ms);
  ExpectNewLoopToTheEnd(findB_, recorder_->Samples(), from, ServerResume(*recorder_));
}

// The player's thread held three times, as a busy machine might hold it, each
// time as long as the player first meant to keep queued: more than is left
// when the server asks for more, so the first stall empties the queue.  That
// one may be heard (the player learns from it); the later ones must not.
TEST_F(PlayerTest, StallsOfThePlayersThreadAreNotHeardOnceLearned) {
  std::atomic<bool> stallNext{false};
  LoopPlayer player;
  const auto stall = player.TargetBuffer();
  player.SetWriteHookForTest([&] {
    if (stallNext.exchange(false)) std::this_thread::sleep_for(stall);
  });
  player.PlayLoop(image_);
  WaitForStream(player);
  Record(300ms);
  stallNext = true;
  Record(800ms);
  const std::size_t from = recorder_->Count();
  for (int i = 0; i < 2; ++i) {
    stallNext = true;
    Record(800ms);
  }
  EXPECT_FALSE(stallNext) << "the hook ran";
  EXPECT_GE(player.Underflows(), 1) << "no stall emptied the queue, so nothing was learned";
  const auto recording = recorder_->Samples();
  const auto found = findA_.Find(recording, from);
  ASSERT_TRUE(found);
  // Along the loop's own timeline: only a cycle the server reports missed
  // is not the player's.
  const std::size_t run =
      TimelineRun(recording, found->start, loopA_, found->phase, ServerResume(*recorder_));
  EXPECT_EQ(found->start + run, recording.size())
      << "the loop broke off "
      << DescribeBreak(recording, loopA_, found->start + run, (found->phase + run) % kLoopSamples) << "; stalls of "
      << stall.count() << " ms, the server reported " << player.Underflows() << " underflows and the queue is "
      << player.TargetBuffer().count() << " ms";
}

// The output device goes (its module unloaded) and comes back: the loop
// still wanted plays again by itself, within 2 s.
TEST_F(PlayerTest, ARemovedDeviceThatComesBackPlaysTheLoopAgain) {
  LoopPlayer player;
  player.PlayLoop(image_);
  WaitForStream(player);
  StopRecording();
  ASSERT_EQ(std::system("pactl unload-module module-null-sink >/dev/null 2>&1"), 0);
  // PipeWire moves the stream to a stand-in sink rather than ending it.
  ASSERT_TRUE(WaitUntil([] { return std::system("pactl list short sinks | grep -q kvintala_null") != 0; }))
      << "the sinks are still listed";
  const auto back = std::chrono::steady_clock::now();
  ASSERT_EQ(std::system("for r in 44100 96000; do pactl load-module module-null-sink "
                        "sink_name=kvintala_null_$r rate=$r format=s16le channels=1 >/dev/null; done; "
                        "pactl load-module module-null-sink sink_name=kvintala_null_stereo rate=48000 "
                        "format=s16le channels=2 channel_map=front-left,front-right >/dev/null; "
                        "pactl load-module module-null-sink sink_name=kvintala_null rate=48000 "
                        "format=s16le channels=1 >/dev/null && pactl set-default-sink kvintala_null"),
            0);
  ASSERT_TRUE(WaitUntil([&] { return player.IsStreaming(); }, 2s)) << "no stream 2 s after the device came back";
  // A stream the server kept on a stand-in is moved to the new sink: the
  // move may cut what the stand-in held, so the loop is heard from after it.
  ASSERT_TRUE(WaitUntil(
      [] {
        const auto input = KvintalaSinkInput();
        return input && input->sink == SinkIndex("kvintala_null");
      },
      2s))
      << "the stream is not on the sink that came back";
  EXPECT_LT(std::chrono::steady_clock::now() - back, 2500ms);
  // Recorded from here: starting the recorder (and the graph's profile on
  // PipeWire) takes its own while, which is not the player's.
  StartRecording();
  Record(100ms);
  const std::size_t from = recorder_->Count();
  Record(500ms);
  const auto recording = recorder_->Samples();
  const auto found = findA_.Find(recording, from);
  ASSERT_TRUE(found) << "the loop is not heard again";
  const std::size_t run =
      TimelineRun(recording, found->start, loopA_, found->phase, ServerResume(*recorder_));
  EXPECT_EQ(found->start + run, recording.size())
      << DescribeBreak(recording, loopA_, found->start + run, (found->phase + run) % kLoopSamples);
}

// A user who moved the stream to another device in the desktop's mixer keeps
// it there: the stream that follows a rate or channel change opens on the
// device the old one played on, not on the default.
struct FollowCase {
  const char* name;
  std::function<void(LoopPlayer&, WaveImage&)> change;
};

class FollowTest : public PlayerTest, public testing::WithParamInterface<FollowCase> {};

TEST_P(FollowTest, TheNewStreamOpensOnTheDeviceTheOldOneWasMovedTo) {
  const std::string moved = SinkIndex("kvintala_null_96000");
  ASSERT_FALSE(moved.empty()) << "the server has no sink kvintala_null_96000";
  ASSERT_NE(moved, SinkIndex("kvintala_null"));
  LoopPlayer player;
  player.PlayLoop(image_);
  WaitForStream(player);
  const auto before = KvintalaSinkInput();
  ASSERT_TRUE(before);
  // PipeWire's session manager now and then leaves a move of a stream that
  // has just started undone (pactl reports success, the stream stays): a
  // user whose move did not take moves it again.
  const auto onMoved = [&] {
    const auto input = KvintalaSinkInput();
    return input && input->sink == moved;
  };
  for (int attempt = 0; attempt < 3 && !onMoved(); ++attempt) {
    ASSERT_EQ(std::system(("pactl move-sink-input " + std::to_string(before->index) + " kvintala_null_96000").c_str()),
              0);
    WaitUntil(onMoved, 1s);
  }
  ASSERT_TRUE(onMoved()) << "the stream was not moved";
  const int streams = player.StreamsOpened();
  GetParam().change(player, image_);
  ASSERT_TRUE(WaitUntil([&] {
    const auto inputs = KvintalaSinkInputs();
    return player.StreamsOpened() > streams && player.IsStreaming() && inputs.size() == 1 &&
           inputs.front().index != before->index;
  })) << "no new stream replaced the old one";
  EXPECT_EQ(KvintalaSinkInput()->sink, moved) << "the new stream went to sink " << KvintalaSinkInput()->sink;
}

INSTANTIATE_TEST_SUITE_P(
    Changes, FollowTest,
    testing::Values(FollowCase{"Rate",
                               [](LoopPlayer& player, WaveImage& image) {
                                 WriteRateFields(image, 96000);
                                 player.PlayLoop(image);
                               }},
                    FollowCase{"Channels",
                               [](LoopPlayer& player, WaveImage&) { player.SetChannels(OutputChannels::Left); }}),
    [](const testing::TestParamInfo<FollowCase>& p) { return p.param.name; });

// The player goes while the server keeps reporting to it: changes of the
// volume of another stream (every player hears of every stream's change),
// sinks that come and go, and volume changes of its own still unanswered.
// Under ThreadSanitizer: nothing of the player may be reached from the sound
// thread while it is destroyed.
TEST_F(PlayerTest, GoesWhileTheServerKeepsReporting) {
  std::atomic<bool> done{false};
  LoopPlayer neighbour;
  neighbour.PlayLoop(image_);
  WaitForStream(neighbour);
  std::thread mixer([&] {
    for (std::uint16_t level = 0; !done; level = static_cast<std::uint16_t>(level + 997)) {
      neighbour.SetVolumeLevel(level);
      std::this_thread::sleep_for(200us);
    }
  });
  std::thread devices([&] {
    // A failed load only means fewer sink events; the test is about the exit.
    while (!done)
      if (std::system("m=$(pactl load-module module-null-sink sink_name=kvintala_extra rate=48000 format=s16le "
                      "channels=1) && pactl unload-module \"$m\"") != 0)
        std::this_thread::sleep_for(10ms);
  });
  for (int i = 0; i < 30; ++i) {
    LoopPlayer player;
    player.PlayLoop(image_);
    WaitForStream(player);
    for (int level = 0; level < 5; ++level) player.SetVolumeLevel(static_cast<std::uint16_t>(10000 * level + i));
  }
  done = true;
  mixer.join();
  devices.join();
}

// The player and its output probe listen to the same stream.  Each hears
// the stream's regular timing updates (the change planner learns the sink's
// block from them), and each change another program makes to the stream is
// asked about once, for the player's level and the output path alike.
TEST_F(PlayerTest, TheStreamsEventsReachPlayerAndProbeAndAreAskedAboutOnce) {
  LoopPlayer player;
  player.PlayLoop(image_);
  WaitForStream(player);
  EXPECT_TRUE(WaitUntil([&] { return player.TimingUpdatesHeard() >= 3; }, 5s))
      << player.TimingUpdatesHeard() << " timing updates reached the change planner";
  ASSERT_TRUE(WaitUntil([&] {
    const OutputPath path = player.CurrentOutputPath();
    return path.latencyMs && path.streamVolume && player.KnownVolumeLevel();
  })) << "the output probe does not hear the stream";

  const auto input = KvintalaSinkInput();
  ASSERT_TRUE(input);
  std::this_thread::sleep_for(200ms);
  const int events = player.SinkInputEvents();
  const int queries = player.SinkInputQueries();
  constexpr pa_volume_t kLevels[] = {PA_VOLUME_NORM / 2, PA_VOLUME_NORM / 3, PA_VOLUME_NORM / 4};
  for (const pa_volume_t volume : kLevels) ASSERT_TRUE(SetSinkInputVolume(input->index, volume));
  const pa_volume_t last = kLevels[std::size(kLevels) - 1];
  EXPECT_TRUE(WaitUntil([&] {
    const OutputPath path = player.CurrentOutputPath();
    return path.streamVolume && path.streamVolume->level == last && player.KnownVolumeLevel() == LevelFromVolume(last);
  })) << "the player and the probe learn the volume another program set";
  std::this_thread::sleep_for(200ms);
  EXPECT_GE(player.SinkInputEvents() - events, 1);
  EXPECT_EQ(player.SinkInputQueries() - queries, player.SinkInputEvents() - events)
      << "questions to the server for " << player.SinkInputEvents() - events << " events";
}

// The user moves the volume over and over while the rate changes, each
// change a new stream: every new stream plays at the last level set, never
// at the one the stream before it had.  The calls go on until the new
// stream is asked for, so the last of them meets the old stream's going;
// they pause a moment in between, as a slider does, rather than flood the
// server with volume changes ahead of the player's other questions.
TEST_F(PlayerTest, EveryNewStreamOfARateChangeHasTheLastLevelSet) {
  WaveImage other;
  FillImage(other, loopB_, 4);
  WriteRateFields(other, 44100);
  LoopPlayer player;
  int calls = 0;
  std::uint16_t level = 1000;
  player.SetVolumeLevel(level);
  player.PlayLoop(image_);
  WaitForStream(player);
  for (int change = 0; change < 20; ++change) {
    const int opened = player.StreamsOpened();
    player.PlayLoop(change % 2 == 0 ? other : image_);
    const auto deadline = std::chrono::steady_clock::now() + 2s;
    do {
      level = static_cast<std::uint16_t>(1000 + 397 * ++calls % 60000);
      player.SetVolumeLevel(level);
      std::this_thread::sleep_for(100us);
    } while (player.StreamsOpened() == opened && std::chrono::steady_clock::now() < deadline);
    ASSERT_GT(player.StreamsOpened(), opened) << "no new stream for the rate change";
    const pa_volume_t wanted = VolumeFromLevel(level);
    std::vector<SinkInput> inputs;
    EXPECT_TRUE(WaitUntil(
        [&] {
          inputs = KvintalaSinkInputs();
          return inputs.size() == 1 && inputs[0].volume == wanted;
        },
        3s))
        << "change " << change << ": the new stream is not at " << wanted << " but at "
        << (inputs.empty() ? 0 : inputs.back().volume);
  }
}

// The largest step between neighbouring samples of a loop played round.
int LargestStep(const std::vector<std::int16_t>& loop) {
  int step = 0;
  for (std::size_t i = 0; i < loop.size(); ++i)
    step = std::max(step, std::abs(loop[(i + 1) % loop.size()] - loop[i]));
  return step;
}

constexpr double kSlowSineAmplitude = 20000;

// A whole number of periods of a 100 Hz sine: the loop's own steps are small,
// and a sound cut off anywhere but near a zero crossing steps far more.
std::vector<std::int16_t> SlowSine(std::uint32_t rate) {
  std::vector<std::int16_t> loop(rate / 10);
  for (std::size_t i = 0; i < loop.size(); ++i)
    loop[i] = static_cast<std::int16_t>(std::lround(kSlowSineAmplitude * std::sin(2 * M_PI * 100 * double(i) / rate)));
  return loop;
}

// Where the sound from `from` on first stops for a millisecond: the end of
// a stream's fade-out.
std::size_t EndOfSound(const std::vector<std::int16_t>& recording, std::size_t from) {
  for (std::size_t at = FirstSound(recording, from); at < recording.size();) {
    const std::size_t silence = FirstSilence(recording, at);
    const std::size_t next = FirstSound(recording, silence);
    if (next - silence >= kRate / 1000) return silence;
    at = next;
  }
  return recording.size();
}

// Two rate changes in quick succession, the second while the first one's
// new stream is still held for the old one's fade: the first stream still
// plays its fade-out whole (no step larger than the loop's own and the
// ramp's, and the last millisecond as quiet as the ramp's end), rather than
// going before its fade has played.
TEST_F(PlayerTest, TwoQuickRateChangesLetTheFirstStreamFadeOutWhole) {
  const std::vector<std::int16_t> first = SlowSine(kRate);
  const std::vector<std::int16_t> second = SlowSine(44100);
  WaveImage at48, at44;
  FillImage(at48, first, 5);
  FillImage(at44, second, 6);
  WriteRateFields(at44, 44100);
  Record(150ms);  // the previous stream's last samples go by
  LoopPlayer player;
  const std::size_t started = recorder_->Count();
  player.PlayLoop(at48);
  WaitForStream(player);
  // More than half a second of the first stream: a fault that recurs as
  // often is heard in it.
  Record(700ms);
  const std::size_t changedAt = recorder_->Count();
  const std::size_t from = changedAt - kRate / 20;
  const int opened = player.StreamsOpened();
  player.PlayLoop(at44);
  // The second change comes as soon as the new stream is there.
  const auto deadline = std::chrono::steady_clock::now() + 100ms;
  while ((player.StreamsOpened() == opened || !player.IsStreaming()) && std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(500us);
  // Back at 48000 Hz, to a loop that aligns one way only.
  player.PlayLoop(image_);
  ASSERT_TRUE(WaitUntil([&] { return player.StreamsOpened() >= opened + 2 && player.IsStreaming(); }))
      << "no stream for the second change";
  // Longer than half a second of the last stream.
  Record(700ms);

  const auto recording = recorder_->Samples();
  const auto firstHeard = LoopFinder(first).Find(recording, started);
  ASSERT_TRUE(firstHeard) << "the first stream is not heard";
  const std::size_t firstRun =
      TimelineRun(recording, firstHeard->start, first, firstHeard->phase, ServerResume(*recorder_));
  EXPECT_GE(firstHeard->start + firstRun, changedAt)
      << "the first stream breaks off before the change "
      << DescribeBreak(recording, first, firstHeard->start + firstRun, (firstHeard->phase + firstRun) % first.size());
  const std::size_t end = EndOfSound(recording, from);
  ASSERT_LT(end, recording.size()) << "the first stream's sound never ends";
  // The last stream: the new loop from its first sample to the end.
  ExpectNewLoopToTheEnd(findA_, recording, end, ServerResume(*recorder_));
  // The ramp adds at most the amplitude times its own steepest slope, less
  // than the loop's own step.
  const int bound = 2 * LargestStep(first);
  std::size_t worst = from;
  // Up to the first sample of silence: a cut steps into it.
  for (std::size_t i = from; i <= end; ++i)
    if (std::abs(recording[i] - recording[i - 1]) > std::abs(recording[worst] - recording[worst - 1])) worst = i;
  EXPECT_LE(std::abs(recording[worst] - recording[worst - 1]), bound)
      << "a step of " << recording[worst - 1] << " to " << recording[worst] << ", " << end - worst
      << " samples before the first stream's sound ends";
  // A sound cut off at a zero crossing steps no more than the sine itself,
  // but its last millisecond is loud.
  const std::size_t ramp = RampLength(kRate);
  const std::size_t tail = kRate / 1000;
  const double quiet = kSlowSineAmplitude * RampFall(ramp - tail, ramp) + bound;
  int loudest = 0;
  for (std::size_t i = end - tail; i < end; ++i) loudest = std::max(loudest, std::abs(int(recording[i])));
  EXPECT_LE(loudest, quiet) << "the first stream's sound ends without its fade";
}

// How the player is told that the sweep no longer plays.
struct LetGo {
  std::string name;
  std::function<void(LoopPlayer&, const LoopImage& other)> tell;
  friend void PrintTo(const LetGo& c, std::ostream* os) { *os << c.name; }
};

// ThreadSanitizer's shadow of every byte touched counts as resident too:
// under it the figures say nothing, the threads' use of the image all the
// more.
#if defined(__SANITIZE_THREAD__)
constexpr bool kResidentMemoryCounts = false;
#else
constexpr bool kResidentMemoryCounts = true;
#endif

class PlayerMemory : public testing::TestWithParam<LetGo> {};

// The longest sweep's image (60 s at 96000 Hz, 11.5 MB) is never copied: the
// player reads it where it lies, from its first seconds while the rest is
// built until it is whole, and holds it by a share that it lets go of once
// another loop has taken its place or the loop has stopped; the image's
// memory then goes back to the system.  Resident memory, not the allocator's
// counts: a copy shows as pages it touched, however it was made.  Without a
// recording, whose own growth would blur the count.
TEST_P(PlayerMemory, TheLongestSweepIsReadInPlaceAndGivenBackOnceLetGo) {
  if (!std::getenv("PULSE_SERVER")) GTEST_SKIP() << "no private sound server (tools/test.sh starts one)";
  constexpr std::uint32_t kSweepRate = 96000;
  const auto fill = [](std::span<std::int16_t> out, std::size_t first) {
    for (std::size_t i = 0; i < out.size(); ++i)
      out[i] = static_cast<std::int16_t>(static_cast<int>((first + i) * 7919 % 20011) - 10005);
  };
  // A short loop of the same rate first: the stream, and what it takes of
  // memory, are there before the count starts.
  const auto warmUp = SweepImage::Create(kSweepRate, kSweepRate, fill);
  ASSERT_TRUE(warmUp);
  warmUp->BuildAll();
  LoopPlayer player;
  player.PlayLoop(*warmUp);
  ASSERT_TRUE(WaitUntil([&] { return player.IsStreaming(); })) << "no stream";
  std::this_thread::sleep_for(300ms);

  const std::size_t imageBytes = 2 * SweepImage::kMaxSamples;
  const std::size_t atFirst = ResidentBytes();
  auto image = SweepImage::Create(kSweepRate, SweepImage::kMaxSamples, fill);
  ASSERT_TRUE(image);
  while (image->ReadySamples() < 3 * kSweepRate) ASSERT_TRUE(image->BuildNextPiece());
  const std::size_t partBytes = 2 * image->ReadySamples();
  ResetPeakResident();
  const std::size_t handed = ResidentBytes();
  player.PlayLoop(*image);
  std::thread build([&] { image->BuildAll(); });
  std::this_thread::sleep_for(200ms);
  build.join();
  player.SamplesRewritten();
  EXPECT_TRUE(WaitUntil([&] { return player.ChangesWritten(); }));
  // Past the rewrite: a copy of the first seconds would be let go by now.
  std::this_thread::sleep_for(300ms);
  EXPECT_TRUE(player.IsStreaming());
  // The image's own pages are the rest that was built meanwhile; a copy of
  // the loop, whole or in part, would add a whole image (its silence too).
  const std::size_t built = handed + (imageBytes - partBytes);
  if (kResidentMemoryCounts) {
    EXPECT_LT(PeakResidentBytes(), built + imageBytes / 2)
        << "at most " << PeakResidentBytes() << " bytes, " << handed << " when handed, the image " << imageBytes;
    EXPECT_LT(ResidentBytes(), built + imageBytes / 2)
        << ResidentBytes() << " bytes, " << handed << " when handed, the image " << imageBytes;
  }

  // The player's share keeps the image while it plays, and goes once it
  // is told that the sweep no longer plays.
  const std::weak_ptr<SweepImage> held = image;
  image.reset();
  std::this_thread::sleep_for(100ms);
  EXPECT_FALSE(held.expired()) << "the image went while the player read it";
  GetParam().tell(player, *warmUp);
  EXPECT_TRUE(WaitUntil([&] { return held.expired(); }, 3s)) << "the player never lets the image go";
  // It is unmapped just after the last share goes, on the sound thread.
  if (kResidentMemoryCounts) {
    EXPECT_TRUE(WaitUntil([&] { return ResidentBytes() < atFirst + imageBytes / 8; }, 1s))
        << "the image's memory is not given back: " << ResidentBytes() << " bytes, " << atFirst << " before";
  }
}

INSTANTIATE_TEST_SUITE_P(
    Ways, PlayerMemory,
    testing::Values(LetGo{"AnotherLoop", [](LoopPlayer& player, const LoopImage& other) { player.PlayLoop(other); }},
                    LetGo{"Stop", [](LoopPlayer& player, const LoopImage&) { player.Stop(); }}),
    [](const auto& c) { return c.param.name; });

// What a window asks of its player while no server answers; the level read.
std::optional<std::uint16_t> AskEverything(LoopPlayer& player, const WaveImage& image) {
  player.PlayLoop(image);
  player.SetVolumeLevel(1000);
  player.SamplesRewritten();
  return player.ReadVolumeLevel();
}

TEST(PlayerWithoutServer, KeepsTrying) {
  const EnvironmentOverride server("PULSE_SERVER", kNoServer);
  WaveImage image;
  WriteHeaderTemplate(image);
  LoopPlayer player;
  EXPECT_FALSE(AskEverything(player, image));
  const int attempts = player.ConnectAttempts();
  EXPECT_TRUE(WaitUntil([&] { return player.ConnectAttempts() > attempts; }, 3s)) << "no retry";
  EXPECT_FALSE(player.IsConnected());
  EXPECT_FALSE(player.IsStreaming());
  player.PlayLoop(image);
  player.Stop();
}

// A server that takes the connection and never answers, as a hung one: a
// call that waited for the server would never return.
TEST(PlayerWithSilentServer, EveryCallReturnsAndThePlayerGoes) {
  char folder[] = "/tmp/kvintala-silent.XXXXXX";
  ASSERT_NE(mkdtemp(folder), nullptr);
  const std::string path = std::string(folder) + "/native";
  const int listener = socket(AF_UNIX, SOCK_STREAM, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  std::snprintf(address.sun_path, sizeof address.sun_path, "%s", path.c_str());
  ASSERT_EQ(bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
  ASSERT_EQ(listen(listener, 8), 0);
  const EnvironmentOverride server("PULSE_SERVER", ("unix:" + path).c_str());

  std::atomic<bool> returned{false};
  std::thread user([&returned] {
    WaveImage image;
    WriteHeaderTemplate(image);
    {
      LoopPlayer player;
      (void)AskEverything(player, image);
      player.Stop();
    }
    returned = true;
  });
  // A hang, not a speed: the player's end waits half a second at most.
  const bool done = WaitUntil([&] { return returned.load(); }, 10s);
  EXPECT_TRUE(done) << "a call waits for the server";
  if (done) user.join();
  else user.detach();
  close(listener);
  unlink(path.c_str());
  rmdir(folder);
}

}  // namespace
