// SPDX-License-Identifier: GPL-3.0-or-later
// The volume slider with the real player, through the private server: it sets
// the program's own stream volume, follows a change made elsewhere when the
// window becomes active, and its level outlives every restart of the stream.
#include <QTest>
#include <QToolButton>
#include <QWidget>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>
#include <span>
#include <string>

#include "controls/scales/volume_scale.h"
#include "sound/loop_player.h"
#include "widgets/scroll_bar.h"
#include "sound/model/stream_volume.h"
#include "synth/core/sine.h"
#include "tests/support/server_outage.h"
#include "tests/support/sink_inputs.h"
#include "tests/window/sound_window_fixture.h"
#include "tests/window/window_fixture.h"
#include "recording/loop_match.h"
#include "recording/monitor_recorder.h"

namespace {

using namespace std::chrono_literals;

std::vector<std::int16_t> Sine(std::int32_t frequency, std::int32_t rate) {
  std::vector<std::int16_t> s(static_cast<std::size_t>(rate));
  synth::FillSine(s, frequency, rate);
  return s;
}

// True when `count` samples from `from` on are the loop scaled by the
// server's software volume, at some phase, within its rounding (±1, or
// `tolerance`), along the loop's own timeline: only a cycle the server
// reports missed may break it (recording/loop_match.h).
bool HeardScaled(const std::vector<std::int16_t>& recording, std::size_t from, std::size_t count,
                 const std::vector<std::int16_t>& loop, pa_volume_t volume, Resume resume,
                 int tolerance = 1) {
  if (from + count > recording.size()) return false;
  const double gain = pa_sw_volume_to_linear(volume);
  std::vector<std::int16_t> scaled(loop.size());
  for (std::size_t k = 0; k < loop.size(); ++k) scaled[k] = static_cast<std::int16_t>(std::lround(loop[k] * gain));
  const std::span<const std::int16_t> heard(recording.data(), from + count);
  for (std::size_t phase = 0; phase < loop.size(); ++phase)
    if (std::abs(heard[from] - scaled[phase]) <= tolerance &&
        TimelineRun(heard, from, scaled, phase, resume, tolerance) == count)
      return true;
  return false;
}

class VolumeTest : public SoundWindowTest {
protected:
  bool WaitUntil(const std::function<bool()>& condition) {
    return SoundWindowTest::WaitUntil(condition, 3s);
  }
  void Speaker() { QTest::mouseClick(Part<QToolButton>(*form, "ToolButton1"), Qt::LeftButton); }
  // The stream's volume once it is `volume`, or what it was when waiting ended.
  pa_volume_t StreamVolumeBecomes(pa_volume_t volume) {
    std::optional<SinkInput> input;
    WaitUntil([&] { return (input = KvintalaSinkInput()) && input->volume == volume; });
    return input ? input->volume : PA_VOLUME_INVALID;
  }
  // The player has the server's report of `volume` for its stream.
  bool PlayerHears(pa_volume_t volume) {
    return WaitUntil([&] { return player.KnownVolumeLevel() == LevelFromVolume(volume); });
  }
  int StreamIndex() {
    const auto input = KvintalaSinkInput();
    return input ? input->index : -1;
  }
  // Another window takes the focus and gives it back, as a user switching to
  // the desktop's sound settings and back would.
  void SwitchAwayAndBack(const std::function<void()>& meanwhile) {
    other.show();
    other.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&other));
    meanwhile();
    form->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
  }

  QWidget other;
};

TEST_F(VolumeTest, EachPositionSetsTheStreamsOwnVolumeAndIsHeardScaled) {
  const auto sine = Sine(1000, 48000);
  MonitorRecorder recorder(48000);
  ASSERT_TRUE(recorder.Start()) << recorder.Error();
  Part<ScrollBar>(*form, "ScrollBar2")->setValue(10);  // so that moving to 0 is a change
  Speaker();
  ASSERT_TRUE(WaitUntil([&] { return player.IsStreaming(); }));
  for (int position : {0, 1, 128, 254, 255}) {
    Part<ScrollBar>(*form, "ScrollBar2")->setValue(position);
    const pa_volume_t volume = VolumeFromLevel(LevelFromVolumePosition(position));
    EXPECT_EQ(StreamVolumeBecomes(volume), volume) << "position " << position;
    recorder.RecordFor(100ms);  // what the sink held before the change plays out
    const std::size_t from = recorder.Count();
    // Longer than half a second: a fault that recurs as often is heard.
    recorder.RecordFor(600ms);
    EXPECT_TRUE(HeardScaled(recorder.Samples(), from, 27600, sine, volume, ServerResume(recorder)))
        << "position " << position;
  }
  EXPECT_EQ(Part<ScrollBar>(*form, "ScrollBar2")->value(), 255);
}

// The read on activation, with what the Part's edge cases say is written back.
TEST_F(VolumeTest, AChangeMadeElsewhereShowsWhenTheWindowIsActiveAgain) {
  Speaker();
  ASSERT_TRUE(WaitUntil([&] { return KvintalaSinkInput().has_value(); }));
  const struct {
    int positionBefore;
    pa_volume_t outside;
    int position;
    pa_volume_t after;
  } cases[] = {
      {0, PA_VOLUME_NORM / 2, 127, VolumeFromLevel(32768)},
      {127, 200, 255, PA_VOLUME_MUTED},
      {255, PA_VOLUME_NORM, 0, PA_VOLUME_NORM},  // the slider moves to the top, unity stays
      {0, PA_VOLUME_NORM, 0, PA_VOLUME_NORM},    // it stands at 0 already: nothing written
      {10, 65400, 0, PA_VOLUME_NORM},            // just under 100 %: the top is unity
  };
  for (const auto& c : cases) {
    // A move is written; the outside change must come after it.
    const bool moves = Part<ScrollBar>(*form, "ScrollBar2")->value() != c.positionBefore;
    Part<ScrollBar>(*form, "ScrollBar2")->setValue(c.positionBefore);
    const pa_volume_t before = VolumeFromLevel(LevelFromVolumePosition(c.positionBefore));
    if (moves) {
      ASSERT_EQ(StreamVolumeBecomes(before), before);
    }
    SwitchAwayAndBack([&] {
      ASSERT_TRUE(SetSinkInputVolume(StreamIndex(), c.outside));
      EXPECT_TRUE(PlayerHears(c.outside)) << "outside volume " << c.outside;
      // Deactivation reads nothing: the slider stays until the window is active.
      EXPECT_EQ(Part<ScrollBar>(*form, "ScrollBar2")->value(), c.positionBefore);
    });
    EXPECT_EQ(Part<ScrollBar>(*form, "ScrollBar2")->value(), c.position) << "outside volume " << c.outside;
    // What the activation wrote, if anything, left with it.
    EXPECT_EQ(player.KnownVolumeLevel(), LevelFromVolume(c.after)) << "outside volume " << c.outside;
    EXPECT_EQ(StreamVolumeBecomes(c.after), c.after) << "outside volume " << c.outside;
  }
}

// The top of the slider is unity: Home after a move sets the stream to 100 %
// exactly, and a full-scale sine reaches the device sample for sample.
TEST_F(VolumeTest, HomeAfterAMoveLeavesTheSamplesUnchanged) {
  const auto sine = Sine(1000, 48000);
  MonitorRecorder recorder(48000);
  ASSERT_TRUE(recorder.Start()) << recorder.Error();
  Speaker();
  ASSERT_TRUE(WaitUntil([&] { return player.IsStreaming(); }));
  QTest::keyClick(Part<ScrollBar>(*form, "ScrollBar2"), Qt::Key_PageDown);
  const pa_volume_t moved = VolumeFromLevel(LevelFromVolumePosition(15));
  ASSERT_EQ(StreamVolumeBecomes(moved), moved);
  QTest::keyClick(Part<ScrollBar>(*form, "ScrollBar2"), Qt::Key_Home);
  ASSERT_EQ(Part<ScrollBar>(*form, "ScrollBar2")->value(), 0);
  EXPECT_EQ(StreamVolumeBecomes(PA_VOLUME_NORM), PA_VOLUME_NORM);
  EXPECT_EQ(Part<ScrollBar>(*form, "ScrollBar2")->toolTip(), "Hangerő: 100 % (0,0 dB)");
  recorder.RecordFor(100ms);  // what the sink held before the change plays out
  const std::size_t from = recorder.Count();
  // Longer than the half second of a fault that recurs that often.
  recorder.RecordFor(600ms);
  const auto recording = recorder.Samples();
  ASSERT_GT(recording.size(), from + 9600);
  std::int16_t peak = 0;
  for (std::size_t n = from; n < recording.size(); ++n) peak = std::max<std::int16_t>(peak, recording[n]);
  EXPECT_EQ(peak, 32767);
  EXPECT_TRUE(HeardScaled(recording, from, recording.size() - from, sine, PA_VOLUME_NORM, ServerResume(recorder), 0))
      << "the sine not heard sample for sample";
}

// A page change keeps the stream; a new rate and the speaker pressed again
// once the old stream has gone open new ones.
TEST_F(VolumeTest, TheLevelOutlivesPageRateAndSpeakerChanges) {
  Part<ScrollBar>(*form, "ScrollBar2")->setValue(100);
  const pa_volume_t volume = VolumeFromLevel(LevelFromVolumePosition(100));
  Speaker();
  EXPECT_EQ(StreamVolumeBecomes(volume), volume);
  const int first = StreamIndex();
  Part<QTabWidget>(*form, "PageControl1")->setCurrentIndex(1);
  ASSERT_TRUE(WaitUntil([&] { return player.ChangesWritten(); })) << "page";
  EXPECT_EQ(StreamIndex(), first) << "page";
  const std::pair<const char*, std::function<void()>> restarts[] = {
      {"rate", [&] { form->ChooseSampleRate(44100); }},
      {"speaker",
       [&] {
         Speaker();
         ASSERT_TRUE(WaitUntil([&] { return StreamIndex() < 0; }));
         Speaker();
       }},
  };
  for (const auto& [what, restart] : restarts) {
    const int before = StreamIndex();
    restart();
    ASSERT_TRUE(WaitUntil([&] { return StreamIndex() >= 0 && StreamIndex() != before; })) << what;
    EXPECT_EQ(StreamVolumeBecomes(volume), volume) << what;
  }
}

// A level set in the desktop's mixer is the stream's level, whether or not the
// slider has shown it yet: a rebuild's new stream starts at it.
// A page change keeps the stream (and so its volume); a new rate and the
// speaker pressed again once the old stream has gone open new ones, at the
// level the old one had.
TEST_F(VolumeTest, AVolumeSetElsewhereOutlivesTheNextRestart) {
  Part<ScrollBar>(*form, "ScrollBar2")->setValue(100);
  Speaker();
  const pa_volume_t slider = VolumeFromLevel(LevelFromVolumePosition(100));
  ASSERT_EQ(StreamVolumeBecomes(slider), slider);
  const struct {
    const char* what;
    std::function<void()> restart;
    pa_volume_t outside;
    bool newStream;
  } restarts[] = {
      {"page", [&] { Part<QTabWidget>(*form, "PageControl1")->setCurrentIndex(1); }, PA_VOLUME_NORM / 3, false},
      {"rate", [&] { form->ChooseSampleRate(44100); }, PA_VOLUME_NORM, true},
      {"speaker",
       [&] {
         Speaker();
         ASSERT_TRUE(WaitUntil([&] { return StreamIndex() < 0; }));
         Speaker();
       },
       1000, true},
  };
  for (const auto& c : restarts) {
    ASSERT_TRUE(SetSinkInputVolume(StreamIndex(), c.outside));
    ASSERT_TRUE(PlayerHears(c.outside)) << c.what;
    const int before = StreamIndex();
    c.restart();
    if (c.newStream) {
      ASSERT_TRUE(WaitUntil([&] { return StreamIndex() >= 0 && StreamIndex() != before; })) << c.what;
    } else {
      ASSERT_TRUE(WaitUntil([&] { return player.ChangesWritten(); })) << c.what;
      EXPECT_EQ(StreamIndex(), before) << c.what;
    }
    EXPECT_EQ(StreamVolumeBecomes(c.outside), c.outside) << c.what;
  }
  EXPECT_EQ(Part<ScrollBar>(*form, "ScrollBar2")->value(), 100) << "the slider moves only when the window becomes active";
}

// Volume changes the server never answered, because it went away: the
// player counts none of them as still on their way, so the slider follows a
// change made elsewhere on the new connection.
TEST_F(VolumeTest, AfterAnOutageWithChangesUnansweredTheSliderFollowsAgain) {
  const char* dir = std::getenv("KVINTALA_PULSE_DIR");
  if (!dir) GTEST_SKIP() << "KVINTALA_PULSE_DIR is not set";
  Speaker();
  ASSERT_TRUE(WaitUntil([&] { return player.IsStreaming(); }));
  ServerOutage outage(dir);
  ASSERT_TRUE(outage.Pause());
  for (int position : {10, 20, 30}) Part<ScrollBar>(*form, "ScrollBar2")->setValue(position);
  ASSERT_TRUE(outage.Begin());
  ASSERT_TRUE(WaitUntil([&] { return !player.IsConnected(); }));
  ASSERT_TRUE(outage.End());
  const pa_volume_t volume = VolumeFromLevel(LevelFromVolumePosition(30));
  ASSERT_EQ(StreamVolumeBecomes(volume), volume);
  SwitchAwayAndBack([&] {
    ASSERT_TRUE(SetSinkInputVolume(StreamIndex(), PA_VOLUME_NORM / 2));
    EXPECT_TRUE(PlayerHears(PA_VOLUME_NORM / 2));
  });
  EXPECT_EQ(Part<ScrollBar>(*form, "ScrollBar2")->value(), 127);
}

TEST_F(VolumeTest, WithoutAServerTheSliderMovesAndTheNextStreamStartsAtItsLevel) {
  const char* dir = std::getenv("KVINTALA_PULSE_DIR");
  if (!dir) GTEST_SKIP() << "KVINTALA_PULSE_DIR is not set";
  ServerOutage outage(dir);
  ASSERT_TRUE(outage.Begin());
  ASSERT_TRUE(WaitUntil([&] { return !player.IsConnected(); }));
  Speaker();
  QTest::keyClick(Part<ScrollBar>(*form, "ScrollBar2"), Qt::Key_PageDown);
  QTest::keyClick(Part<ScrollBar>(*form, "ScrollBar2"), Qt::Key_Down);
  EXPECT_EQ(Part<ScrollBar>(*form, "ScrollBar2")->value(), 16);
  ASSERT_TRUE(outage.End());
  const pa_volume_t volume = VolumeFromLevel(LevelFromVolumePosition(16));
  EXPECT_EQ(StreamVolumeBecomes(volume), volume);
}

TEST(VolumeKeys, TheSliderAnswersTheClassicKeys) {
  InstallFontSubstitutes();
  RecordingPlayer player;
  FakeDialogs dialogs;
  MainWindow form(player, dialogs);
  form.show();
  const struct {
    int from;
    Qt::Key key;
    int to;
  } cases[] = {{100, Qt::Key_Up, 99},        {100, Qt::Key_Left, 99},     {100, Qt::Key_Down, 101},
               {100, Qt::Key_Right, 101},    {100, Qt::Key_PageUp, 85},   {100, Qt::Key_PageDown, 115},
               {100, Qt::Key_Home, 0},       {100, Qt::Key_End, 255},     {0, Qt::Key_Up, 0},
               {250, Qt::Key_PageDown, 255}, {5, Qt::Key_PageUp, 0}};
  for (const auto& c : cases) {
    Part<ScrollBar>(form, "ScrollBar2")->setValue(c.from);
    QTest::keyClick(Part<ScrollBar>(form, "ScrollBar2"), c.key);
    EXPECT_EQ(Part<ScrollBar>(form, "ScrollBar2")->value(), c.to) << QTest::toString(c.key) << " from " << c.from;
  }
}

}  // namespace
