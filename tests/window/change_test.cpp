// SPDX-License-Identifier: GPL-3.0-or-later
// Every kind of change a user makes while the loop plays, heard on the sink's
// monitor: the old signal ramps into the new one on the same stream, with no
// step larger than the loops' own, no stretch of zeros, and the new loop
// bit-exact once the ramp is over.
#include <QCheckBox>
#include <QLineEdit>
#include <QTabWidget>
#include <QToolButton>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "sound/loop_player.h"
#include "sound/model/loop_transition.h"
#include "synth/core/impulse.h"
#include "synth/core/signals.h"
#include "recording/change_analysis.h"
#include "tests/support/handover_silence.h"
#include "recording/loop_match.h"
#include "tests/support/sink_inputs.h"
#include "tests/window/sound_window_fixture.h"
#include "widgets/click_label.h"
#include "widgets/edit.h"
#include "widgets/radio_button.h"
#include "widgets/scroll_bar.h"
#include "widgets/spin_edit.h"

namespace {

using namespace std::chrono_literals;

std::vector<std::int16_t> Loop(const synth::Signal& signal) {
  std::vector<std::int16_t> samples(synth::SignalDataLength(signal, 48000) / 2);
  synth::FillSignal(samples, signal, 48000);
  return samples;
}

// Sink inputs of this process at the server now.
int KvintalaStreams() { return static_cast<int>(KvintalaSinkInputs().size()); }

struct ChangeKind {
  std::string name;
  std::function<void(MainWindow&)> before;  // the window's state before the speaker
  synth::Signal from;
  std::function<void(MainWindow&)> change;
  std::function<synth::Signal(MainWindow&)> to;  // read after the change
  bool inPlace;
  // Loops that move more slowly than any 5 ms ramp can (the impulse's
  // smooth pulse moves by 22 at most): a change inside the pulse keeps the
  // raised cosine's own slope.
  bool slowerThanTheRamp = false;
};

const std::vector<ChangeKind>& Kinds() {
  static const std::vector<ChangeKind> kinds{
      {"Page", [](MainWindow&) {}, synth::SineSignal{1000},
       [](MainWindow& f) { Part<QTabWidget>(f, "PageControl1")->setCurrentIndex(1); },
       [](MainWindow&) { return synth::Signal{synth::NoiseSignal{synth::NoiseKind::White}}; }, false},
      {"NoiseColour", [](MainWindow& f) { Part<QTabWidget>(f, "PageControl1")->setCurrentIndex(1); },
       synth::NoiseSignal{synth::NoiseKind::White},
       [](MainWindow& f) { QTest::mouseClick(Part<RadioButton>(f, "RadioButton2"), Qt::LeftButton); },
       [](MainWindow&) { return synth::Signal{synth::NoiseSignal{synth::NoiseKind::Pink}}; }, false},
      {"ImpulseSign", [](MainWindow& f) { Part<QTabWidget>(f, "PageControl1")->setCurrentIndex(3); },
       synth::ImpulseSignal{synth::kPositivePeak},
       [](MainWindow& f) { QTest::mouseClick(Part<RadioButton>(f, "RadioButton5"), Qt::LeftButton); },
       [](MainWindow&) { return synth::Signal{synth::ImpulseSignal{synth::kNegativePeak}}; }, false, true},
      {"SquareStep", [](MainWindow& f) { Part<QTabWidget>(f, "PageControl1")->setCurrentIndex(4); }, synth::SquareSignal{100, 100},
       [](MainWindow& f) { Part<SpinEdit>(f, "SpinEdit1")->SetValue(101); },
       [](MainWindow&) { return synth::Signal{synth::SquareSignal{101, 101}}; }, false},
      {"DualSineOk", [](MainWindow& f) { Part<QTabWidget>(f, "PageControl1")->setCurrentIndex(2); }, synth::DualSineSignal{60, 7000, 4},
       [](MainWindow& f) {
         Part<Edit>(f, "Edit2")->setText("7001");
         QTest::mouseClick(Part<QToolButton>(f, "SpeedButton3"), Qt::LeftButton);
       },
       [](MainWindow&) { return synth::Signal{synth::DualSineSignal{60, 7001, 4}}; }, false},
      {"FrequencyStep", [](MainWindow&) {}, synth::SineSignal{1000},
       [](MainWindow& f) { QTest::keyClick(Part<ScrollBar>(f, "ScrollBar1"), Qt::Key_Right); },
       [](MainWindow& f) { return synth::Signal{synth::SineSignal{Part<ClickLabel>(f, "Label1")->text().toInt()}}; }, true},
  };
  return kinds;
}

class RecordedChange : public RecordedWindowTest, public testing::WithParamInterface<std::size_t> {
protected:
  // What went wrong in one recorded change; empty if nothing did.
  std::string HearOnce(const ChangeKind& kind) {
    kind.before(*form);
    QTest::mouseClick(Part<QToolButton>(*form, "ToolButton1"), Qt::LeftButton);
    Play(400ms);
    const auto stream = KvintalaSinkInput();
    if (!stream) return "no stream";
    const std::size_t from = recorder->Count();
    Play(150ms);
    kind.change(*form);
    const std::vector<std::int16_t> oldLoop = Loop(kind.from);
    const std::vector<std::int16_t> newLoop = Loop(kind.to(*form));
    // Over a second of the new loop: past the stream's second second, and
    // past the next impulse after it (a fault in a loop's silence is heard
    // only at its next pulse).
    Play(1100ms);

    const auto recording = recorder->Samples();
    const auto heard =
        FindChange(recording, from, oldLoop, newLoop, !kind.inPlace, kRate / 100, ServerResume(*recorder));
    if (!heard) return "the old loop and then the new one are not both in the recording";
    std::string faults;
    const int ownStep = std::max(LargestLoopStep(oldLoop), LargestLoopStep(newLoop));
    const int allowed = kind.slowerThanTheRamp ? AllowedStep(ownStep, RampLength(48000)) : ownStep;
    if (heard->stepAtChange > allowed)
      faults += "a step of " + std::to_string(heard->stepAtChange) + " at the change (the loops' own largest " +
                std::to_string(ownStep) + "); ";
    const std::size_t ownZeros = std::max(LongestLoopZeroRun(oldLoop), LongestLoopZeroRun(newLoop));
    if (heard->zeroRun > std::max(kRate / 1000, ownZeros))
      faults += std::to_string(heard->zeroRun) + " zeros between the loops; ";
    if (heard->newStart - heard->oldEnd > kRate / 200)
      faults += "a ramp of " + std::to_string(heard->newStart - heard->oldEnd) + " samples, not at most 5 ms; ";
    if (const std::size_t end = heard->newStart + heard->newLength; end != recording.size())
      faults += "the new loop broke off " + std::to_string(recording.size() - end) + " samples before the end: " +
                DescribeBreak(recording, newLoop, end, (heard->newPhase + heard->newLength) % newLoop.size()) + "; ";
    const auto after = KvintalaSinkInputs();
    if (after.size() != 1 || after.front().index != stream->index)
      faults += "not the one stream it began on (" + std::to_string(after.size()) + " now); ";
    return faults;
  }
};

TEST_P(RecordedChange, RampsOnTheSameStreamIntoTheNewLoop) {
  const ChangeKind& kind = Kinds()[GetParam()];
  EXPECT_EQ(HearOnce(kind), "");
}

INSTANTIATE_TEST_SUITE_P(Kinds, RecordedChange, testing::Range<std::size_t>(0, Kinds().size()),
                         [](const auto& c) { return Kinds()[c.param].name; });

// A new rate needs a new stream: the old loop fades out first (no step larger
// than its own), and the new stream sounds soon after (within 50 ms on
// PulseAudio).  The 48000 Hz sink resamples the 96000 Hz stream, so only its
// start is checked.
TEST_F(RecordedWindowTest, ANewRateFadesTheOldLoopOutAndTheNewStreamFollowsPromptly) {
  const std::vector<std::int16_t> sine = Loop(synth::SineSignal{1000});
  const std::size_t started = recorder->Count();
  QTest::mouseClick(Part<QToolButton>(*form, "ToolButton1"), Qt::LeftButton);
  // More than half a second of the old stream: a fault that recurs as often
  // is heard in it.
  Play(700ms);
  const std::size_t changedAt = recorder->Count();
  const std::size_t from = changedAt - kRate * 150 / 1000;
  Part<QAction>(*form, "N96000Hz1")->trigger();
  Play(500ms);
  const auto recording = recorder->Samples();
  // The old loop on its own timeline from its first sample heard to the
  // change (the new stream is resampled on this sink).
  const auto old = LoopFinder(sine).Find(recording, started);
  ASSERT_TRUE(old);
  const std::size_t oldEnd = old->start + TimelineRun(recording, old->start, sine, old->phase, ServerResume(*recorder));
  ASSERT_GE(oldEnd, changedAt) << "the old loop breaks off before the change "
                               << DescribeBreak(recording, sine, oldEnd, (old->phase + oldEnd - old->start) % sine.size());
  const std::size_t fadeEnd = oldEnd + kRate / 200;
  ASSERT_LT(fadeEnd + 2 * LongestHandoverSilence(kRate), recording.size()) << "the old loop plays to the end";
  EXPECT_LE(LargestStep(std::span(recording).subspan(from, fadeEnd - from)), LargestLoopStep(sine));
  const std::size_t longest = LongestHandoverSilence(kRate);
  EXPECT_LE(LongestZeroRun(std::span(recording).subspan(oldEnd, 2 * longest)), longest);
  EXPECT_LT(FirstSound(recording, fadeEnd), fadeEnd + longest) << "the new stream sounds";
}

// Speaker off fades out and ends the stream; speaker on starts the loop with
// its own samples, no fade-in (the first milliseconds of a new stream may be
// missing from the recording, so what is heard first is checked whole).
TEST_F(RecordedWindowTest, SpeakerOffFadesOutAndOnStartsFromTheFirstSample) {
  const std::vector<std::int16_t> sine = Loop(synth::SineSignal{1000});
  QTest::mouseClick(Part<QToolButton>(*form, "ToolButton1"), Qt::LeftButton);
  Play(400ms);
  const std::size_t from = recorder->Count();
  QTest::mouseClick(Part<QToolButton>(*form, "ToolButton1"), Qt::LeftButton);
  Play(300ms);
  EXPECT_EQ(KvintalaStreams(), 0) << "the stream ends after its fade";
  auto recording = recorder->Samples();
  // The sine itself passes through zero: silence is a millisecond of zeros.
  std::size_t silentFrom = from;
  while (silentFrom < recording.size() &&
         std::any_of(recording.begin() + static_cast<std::ptrdiff_t>(silentFrom),
                     recording.begin() + static_cast<std::ptrdiff_t>(std::min(recording.size(), silentFrom + kRate / 1000)),
                     [](std::int16_t v) { return v != 0; }))
    silentFrom = FirstSilence(recording, silentFrom + 1);
  ASSERT_LT(silentFrom, recording.size());
  EXPECT_LE(LargestStep(std::span(recording).subspan(from)), LargestLoopStep(sine));
  EXPECT_EQ(FirstSound(recording, silentFrom + kRate / 1000), recording.size()) << "silent after the fade";

  Part<QTabWidget>(*form, "PageControl1")->setCurrentIndex(4);  // a square: its first sample tells the start
  const std::vector<std::int16_t> square = Loop(synth::SquareSignal{100, 100});
  const std::size_t onAt = recorder->Count();
  QTest::mouseClick(Part<QToolButton>(*form, "ToolButton1"), Qt::LeftButton);
  // Longer than half a second: a fault that sets in later in a stream is heard.
  Play(700ms);
  recording = recorder->Samples();
  const std::size_t start = FirstSound(recording, onAt);
  ASSERT_LT(start, recording.size());
  // Only a cycle the server reports missed does not end it.
  std::size_t longest = 0;
  for (std::size_t phase = 0; phase < square.size(); ++phase)
    if (MatchingRun(recording, start, square, phase) > 0)
      longest = std::max(longest, TimelineRun(recording, start, square, phase, ServerResume(*recorder)));
  EXPECT_EQ(longest, recording.size() - start) << "the loop's own samples from the first one heard";
}

}  // namespace
