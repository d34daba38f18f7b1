// SPDX-License-Identifier: GPL-3.0-or-later
// The window with the real player, playing into the private server's null
// sink; the sink's monitor is recorded, so each check is on what is heard.
#include <QTabBar>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <thread>

#include "sound/loop_player.h"
#include "sound/model/loop_transition.h"
#include "synth/core/noise.h"
#include "synth/core/sine.h"
#include "tests/support/environment_override.h"
#include "recording/loop_match.h"
#include "recording/monitor_recorder.h"
#include "tests/support/server_outage.h"
#include "tests/window/sound_window_fixture.h"
#include "widgets/click_label.h"
#include "widgets/scroll_bar.h"

namespace {

using namespace std::chrono_literals;

// Each check plays once: the player's queue outlasts the machine's stalls, so
// a loop that breaks off is a failure of the player, not a reason to try again.
constexpr std::size_t kRate = 48000;

std::vector<std::int16_t> Sine(std::int32_t frequency) {
  std::vector<std::int16_t> s(kRate);
  synth::FillSine(s, frequency, kRate);
  return s;
}

std::vector<std::int16_t> WhiteNoise() {
  std::vector<std::int16_t> s(synth::kNoiseLoopSamples);
  synth::FillWhiteNoise(s);
  return s;
}

struct Run {
  std::size_t start, phase, length;
};

// The longest runs of the loop that start where the recording first sounds at
// or after `from`.  A sine nearly repeats itself within its loop, so several
// phases may match equally far; all of them are returned.
std::vector<Run> LongestRuns(const std::vector<std::int16_t>& recording, std::size_t from,
                             const std::vector<std::int16_t>& loop, Resume resume) {
  const std::size_t at = FirstSound(recording, from);
  std::vector<Run> best;
  if (at >= recording.size()) return best;
  for (std::size_t phase = 0; phase < loop.size(); ++phase) {
    if (loop[phase] != recording[at]) continue;
    const std::size_t length = TimelineRun(recording, at, loop, phase, resume);
    if (!best.empty() && length < best.front().length) continue;
    if (!best.empty() && length > best.front().length) best.clear();
    best.push_back({at, phase, length});
  }
  return best;
}

std::size_t LongestRun(const std::vector<std::int16_t>& recording, std::size_t from,
                       const std::vector<std::int16_t>& loop, Resume resume) {
  const auto runs = LongestRuns(recording, from, loop, resume);
  return runs.empty() ? 0 : runs.front().length;
}

// How long the new loop plays on from where the old one stopped, after a
// crossfade of at most 5 ms, at the loop index the old one had reached: a
// stream that was not restarted goes on counting, so the rewritten samples
// follow without a gap.
std::size_t ContinuedRun(const std::vector<std::int16_t>& recording, std::size_t from,
                         const std::vector<std::int16_t>& before,
                         const std::vector<std::int16_t>& after, Resume resume) {
  std::size_t best = 0;
  for (const Run& run : LongestRuns(recording, from, before, resume)) {
    const std::size_t end = run.start + run.length;
    for (std::size_t ramp = 0; ramp <= RampLength(kRate); ++ramp) {
      const std::size_t phase = (run.phase + run.length + ramp) % after.size();
      best = std::max(best, TimelineRun(recording, end + ramp, after, phase, resume));
    }
  }
  return best;
}

class WindowPlaybackTest : public RecordedWindowTest {
protected:
  void ClickTab(int index) {
    QTabBar* bar = Part<QTabWidget>(*form, "PageControl1")->tabBar();
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(index).center());
  }
};

TEST_F(WindowPlaybackTest, TheSpeakerLoopsExactlyTheImagesSamples) {
  const auto sine = Sine(1000);
  const std::size_t from = recorder->Count();
  QTest::mouseClick(Part<QToolButton>(*form, "ToolButton1"), Qt::LeftButton);
  Play(900ms);
  // Longer than half a second: a fault that recurs as often is heard.
  EXPECT_GT(LongestRun(recorder->Samples(), from, sine, ServerResume(*recorder)), kRate * 6 / 10)
      << "0.6 s of the 1000 Hz loop, sample for sample";
  QTest::mouseClick(Part<QToolButton>(*form, "ToolButton1"), Qt::LeftButton);
  Play(200ms);
  const std::size_t afterStop = recorder->Count();
  Play(300ms);
  // One snapshot: the recorder goes on growing between two reads.
  const auto recording = recorder->Samples();
  EXPECT_EQ(FirstSound(recording, afterStop), recording.size()) << "silent after stop";
}

TEST_F(WindowPlaybackTest, APageChangeWhileLoopingRestartsWithTheNewSignal) {
  const auto noise = WhiteNoise();
  const LoopFinder findNoise(noise);
  QTest::mouseClick(Part<QToolButton>(*form, "ToolButton1"), Qt::LeftButton);
  Play(300ms);
  ClickTab(1);
  const std::size_t from = recorder->Count();
  Play(600ms);
  const auto recording = recorder->Samples();
  const auto found = findNoise.Find(recording, from);
  ASSERT_TRUE(found) << "white noise not heard";
  // The ramp before the first sample fades the loop's last samples in, and
  // its end may equal them.
  EXPECT_LT((found->phase + RampLength(kRate)) % noise.size(), kRate / 10 + RampLength(kRate))
      << "restarted from the start of the noise loop";
  const std::size_t run =
      TimelineRun(recording, found->start, noise, found->phase, ServerResume(*recorder));
  EXPECT_EQ(found->start + run, recording.size())
      << "the noise loop plays on unbroken to the end of the recording; it broke off "
      << DescribeBreak(recording, noise, found->start + run, (found->phase + run) % noise.size());
}

TEST_F(WindowPlaybackTest, ASliderMoveWhileLoopingIsHeardInTheSameStream) {
  QTest::mouseClick(Part<QToolButton>(*form, "ToolButton1"), Qt::LeftButton);
  Play(300ms);
  const auto before = Sine(Part<ClickLabel>(*form, "Label1")->text().toInt());
  const std::size_t from = recorder->Count();
  Play(150ms);
  QTest::keyClick(Part<ScrollBar>(*form, "ScrollBar1"), Qt::Key_Right);
  const auto after = Sine(Part<ClickLabel>(*form, "Label1")->text().toInt());
  Play(400ms);
  EXPECT_GT(ContinuedRun(recorder->Samples(), from, before, after, ServerResume(*recorder)), kRate / 5)
      << "the new tone does not follow the old one in the same stream";
  EXPECT_TRUE(form->isLooping());
  EXPECT_TRUE(player.IsStreaming());
}

TEST_F(WindowPlaybackTest, ALostServerLeavesTheWindowWorkingAndTheSoundComesBack) {
  const char* dir = std::getenv("KVINTALA_PULSE_DIR");
  if (!dir) GTEST_SKIP() << "KVINTALA_PULSE_DIR is not set";
  ClickTab(1);
  QTest::mouseClick(Part<QToolButton>(*form, "ToolButton1"), Qt::LeftButton);
  Play(300ms);

  recorder.reset();
  ServerOutage outage(dir);
  ASSERT_TRUE(outage.Begin());
  ASSERT_TRUE(WaitUntil([&] { return !player.IsConnected(); }));
  // Everything a user may do meanwhile.
  ClickTab(0);
  QTest::keyClick(Part<ScrollBar>(*form, "ScrollBar1"), Qt::Key_Right);
  QTest::mouseClick(Part<QToolButton>(*form, "ToolButton1"), Qt::LeftButton);
  QTest::mouseClick(Part<QToolButton>(*form, "ToolButton1"), Qt::LeftButton);
  ClickTab(1);
  EXPECT_TRUE(form->isLooping());
  ASSERT_TRUE(outage.End());
  ASSERT_TRUE(SetTestSinkVolume(PA_VOLUME_NORM));

  StartRecording();
  ASSERT_TRUE(WaitUntil([&] { return player.IsStreaming(); })) << "the loop still wanted comes back";
  const auto noise = WhiteNoise();
  const LoopFinder findNoise(noise);
  QTest::mouseClick(Part<QToolButton>(*form, "ToolButton1"), Qt::LeftButton);
  QTest::mouseClick(Part<QToolButton>(*form, "ToolButton1"), Qt::LeftButton);
  const std::size_t from = recorder->Count();
  // Longer than half a second of the new stream, which starts once the
  // stopped one's fade has played: a fault that sets in later in a stream is
  // heard.
  Play(1100ms);
  const auto recording = recorder->Samples();
  // The stream the first click stopped may still be heard for a few
  // milliseconds (PipeWire plays out the period its graph already holds);
  // the loop the second click started then plays from its start (a
  // recording misses a stream's first few milliseconds) to the end, unbroken.
  std::optional<LoopFound> last;
  for (auto found = findNoise.Find(recording, from); found;
       found = findNoise.Find(recording, found->start + found->length)) {
    found->length = TimelineRun(recording, found->start, noise, found->phase, ServerResume(*recorder));
    last = found;
  }
  ASSERT_TRUE(last) << "no noise after " << from;
  // A start may be found up to a ramp before the loop's first sample (the
  // ramp fades the loop's last samples in).
  const bool fromTheStart = (last->phase + RampLength(kRate)) % noise.size() < kRate / 20 + RampLength(kRate);
  EXPECT_TRUE(fromTheStart && last->start + last->length == recording.size())
      << "a later start plays again: noise at phase " << last->phase << " from " << last->start
      << " for " << last->length << " of " << recording.size() << ", "
      << DescribeBreak(recording, noise, last->start + last->length, (last->phase + last->length) % noise.size());
}

TEST(WindowWithoutServer, PlaysNothingAndNeverHangs) {
  const EnvironmentOverride server("PULSE_SERVER", kNoServer);
  {
    LoopPlayer player;
    FakeDialogs dialogs;
    MainWindow form(player, dialogs);
    form.show();
    const auto start = std::chrono::steady_clock::now();
    QTest::mouseClick(Part<QToolButton>(form, "ToolButton1"), Qt::LeftButton);
    for (int page : {1, 2, 3, 4, 0}) Part<QTabWidget>(form, "PageControl1")->setCurrentIndex(page);
    QTest::keyClick(Part<ScrollBar>(form, "ScrollBar1"), Qt::Key_End);
    QTest::keyClick(Part<ScrollBar>(form, "ScrollBar2"), Qt::Key_End);
    EXPECT_LT(std::chrono::steady_clock::now() - start, 1s) << "every handler returned at once";
    // The window still answers: a timer posted now fires in the event loop.
    bool answered = false;
    QTimer::singleShot(0, &form, [&] { answered = true; });
    EXPECT_TRUE(QTest::qWaitFor([&] { return answered; }, 1000));
    EXPECT_TRUE(form.isLooping()) << "the speaker stays down, as the player reports nothing";
    EXPECT_EQ(Part<ScrollBar>(form, "ScrollBar2")->value(), 255);
    EXPECT_FALSE(player.IsStreaming());
    form.Quit();
  }
}

}  // namespace
