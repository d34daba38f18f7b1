// SPDX-License-Identifier: GPL-3.0-or-later
// The sweep played into the private server and recorded from its monitor:
// the readout names the frequency the device plays as the recording shows it,
// and "Tartás" fades the sweep into the steady sine of that frequency on the
// same stream, without a click larger than the loops' own.
#include <QLabel>
#include <QTabWidget>
#include <QToolButton>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <fstream>

#include <unistd.h>

#include "app/large_blocks.h"
#include "synth/core/sine.h"
#include "recording/change_analysis.h"
#include "tests/support/find_part.h"
#include "recording/loop_match.h"
#include "tests/window/sound_window_fixture.h"
#include "widgets/edit.h"
#include "widgets/spin_edit.h"
#include "tests/support/resident_memory.h"

namespace {

using namespace std::chrono_literals;

// 200 Hz to 20 kHz in 20 s: 2 % of the frequency is 86 ms of the sweep, more
// than the recorder's own uncertainty of when a sample played.
const synth::SweepSignal kSweep{200, 20000, 20, synth::SweepScale::Logarithmic};

std::vector<std::int16_t> SweepLoop() {
  std::vector<std::int16_t> loop(synth::SweepLoopSamples(kSweep, 48000));
  synth::FillSweep(loop, 0, kSweep, 48000);
  return loop;
}

class SweepPlaybackTest : public RecordedWindowTest {
protected:
  void StartSweep() {
    Part<QTabWidget>(*form, "PageControl1")->setCurrentIndex(5);
    Part<Edit>(*form, "Edit3")->setText(QString::number(kSweep.start));
    Part<Edit>(*form, "Edit4")->setText(QString::number(kSweep.end));
    Part<SpinEdit>(*form, "SpinEdit3")->SetValue(kSweep.seconds);
    QTest::mouseClick(Part<QToolButton>(*form, "ToolButton1"), Qt::LeftButton);
    QTest::mouseClick(Part<QToolButton>(*form, "SpeedButton4"), Qt::LeftButton);
    ASSERT_TRUE(WaitUntil([&] { return form->sweepImage() != nullptr; }));
  }
  QString Readout() { return Part<QLabel>(*form, "Label16")->text(); }
};

TEST_F(SweepPlaybackTest, TheReadoutNamesTheFrequencyTheRecordingHearsThen) {
  StartSweep();
  // Each new text of the readout, with the moment it appeared.
  std::vector<std::pair<MonitorRecorder::Clock::time_point, double>> shown;
  QString last = Readout();
  const auto until = std::chrono::steady_clock::now() + 3s;
  while (std::chrono::steady_clock::now() < until) {
    QTest::qWait(2);
    if (Readout() == last) continue;
    last = Readout();
    if (last.endsWith(" Hz")) shown.emplace_back(MonitorRecorder::Clock::now(), last.chopped(3).toDouble());
  }
  ASSERT_GE(shown.size(), 25u) << "at least ten new readings a second";
  const std::vector<std::int16_t> loop = SweepLoop();
  const auto recording = recorder->Samples();
  const auto found = LoopFinder(loop).Find(recording);
  ASSERT_TRUE(found);
  const std::size_t end = found->start + TimelineRun(recording, found->start, loop, found->phase, ServerResume(*recorder));
  // Its first seconds play while the rest is built; the rest comes in place.
  EXPECT_EQ(found->phase, 0u) << "heard from its first sample";
  EXPECT_EQ(end, recording.size()) << "the sweep breaks off "
                                   << DescribeBreak(recording, loop, end, (found->phase + end - found->start) % loop.size());
  int compared = 0;
  for (const auto& [when, frequency] : shown) {
    // The recorded sample that played at that moment.
    std::size_t index = found->start;
    while (index < end && recorder->PlayedAt(index) < when) index += 48;
    if (index >= end) continue;
    const std::size_t place = (found->phase + index - found->start) % loop.size();
    const double heard = synth::SweepFrequencyAt(kSweep, 48000, place);
    EXPECT_LE(std::abs(frequency - heard), 0.02 * heard) << "shown " << frequency << " Hz, heard " << heard << " Hz";
    ++compared;
  }
  EXPECT_GE(compared, 20);
}

TEST_F(SweepPlaybackTest, HoldFadesTheSweepIntoTheSineItShowedOnTheSameStream) {
  StartSweep();
  Play(1500ms);
  const int streams = player.StreamsOpened();
  ASSERT_TRUE(WaitUntil([&] { return Readout().endsWith(" Hz"); }));
  const std::size_t from = recorder->Count();
  const int shown = Readout().chopped(3).toInt();
  QTest::mouseClick(Part<QToolButton>(*form, "SpeedButton5"), Qt::LeftButton);
  const int held = Part<QLabel>(*form, "Label1")->text().toInt();
  EXPECT_EQ(held, shown) << "the sine is not the frequency the readout showed";
  Play(700ms);
  EXPECT_EQ(player.StreamsOpened(), streams) << "the same stream";
  const auto recording = recorder->Samples();
  std::vector<std::int16_t> sine(48000);
  synth::FillSine(sine, held, 48000);
  // The sweep passes through the held frequency just before the hand-over,
  // where a few dozen of its samples may equal the sine's: the sine is
  // where 10 ms of it play on.
  const auto steady = LoopFinder(sine).Find(recording, from, 480);
  ASSERT_TRUE(steady) << "the sine of " << held << " Hz is not heard";
  const std::size_t steadyEnd =
      steady->start + TimelineRun(recording, steady->start, sine, steady->phase, ServerResume(*recorder));
  EXPECT_EQ(steadyEnd, recording.size())
      << "the sine breaks off "
      << DescribeBreak(recording, sine, steadyEnd, (steady->phase + steadyEnd - steady->start) % sine.size());
  const std::vector<std::int16_t> loop = SweepLoop();
  EXPECT_LE(LargestStep(std::span(recording).subspan(from, steady->start + 48 - from)),
            std::max(LargestLoopStep(loop), LargestLoopStep(sine)))
      << "a click at the hand-over";
  EXPECT_LE(LongestZeroRun(std::span(recording).subspan(from, steady->start - from)), 48u)
      << "a silence at the hand-over: a crossfade has none";
}

}  // namespace

namespace {

// The longest sweep at the highest rate takes its samples once (the image,
// which the player reads in place), also for a moment while its first seconds
// play and when it is whole, and gives them back when another page plays,
// also after one sweep followed another.
TEST_F(SweepPlaybackTest, TheLongestSweepTakesItsSamplesOnceAndGivesThemBack) {
  GiveLargeBlocksBack();  // as the program does at its start
  form->ChooseSampleRate(96000);
  QTest::mouseClick(Part<QToolButton>(*form, "ToolButton1"), Qt::LeftButton);
  Play(300ms);
  const std::size_t before = ResidentBytes();
  ResetPeakResident();
  Part<QTabWidget>(*form, "PageControl1")->setCurrentIndex(5);
  Part<SpinEdit>(*form, "SpinEdit3")->SetValue(60);
  QTest::mouseClick(Part<QToolButton>(*form, "SpeedButton4"), Qt::LeftButton);
  ASSERT_TRUE(WaitUntil([&] { return form->sweepImage() != nullptr; }, 10s));
  const std::size_t samples = 2 * 60 * 96000;
  // Whole and heard in place of its first seconds.
  EXPECT_TRUE(WaitUntil([&] { return player.ChangesWritten(); }));
  Play(300ms);
  EXPECT_LE(PeakResidentBytes(), before + samples + (4u << 20))
      << "a copy of the sweep, for a moment at least: at most " << PeakResidentBytes() << " bytes, " << before
      << " before";
  EXPECT_LE(ResidentBytes(), before + samples + (4u << 20)) << ResidentBytes() << " bytes, " << before << " before";
  EXPECT_GT(ResidentBytes(), before + samples * 3 / 4) << "the sweep is not in memory";
  // The figures docs/benchmarks.md gives.
  std::printf("the sweep's samples %.1f MB; memory grew by %.1f MB at most, %.1f MB while it plays\n", samples / 1e6,
              (static_cast<double>(PeakResidentBytes()) - static_cast<double>(before)) / 1e6,
              (static_cast<double>(ResidentBytes()) - static_cast<double>(before)) / 1e6);
  // A second sweep in its place: the first one's blocks must not stay behind.
  const SweepImage* first = form->sweepImage();
  QTest::mouseClick(Part<QToolButton>(*form, "SpeedButton4"), Qt::LeftButton);
  ASSERT_TRUE(WaitUntil([&] { return form->sweepImage() && form->sweepImage() != first; }, 10s));
  Play(300ms);
  Part<QTabWidget>(*form, "PageControl1")->setCurrentIndex(0);
  // Once the server has read past the hand-over, the player lets its copy go.
  EXPECT_TRUE(WaitUntil([&] { return ResidentBytes() <= before + (4u << 20); }, 3s))
      << "the sweep's memory is not given back: " << ResidentBytes() << " bytes, " << before << " before";
}

}  // namespace
