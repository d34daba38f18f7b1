// SPDX-License-Identifier: GPL-3.0-or-later
// The loop plays on, unbroken, while each information window opens and
// closes: the real player into the private server's null sink, recorded from
// its monitor.
#include <QToolButton>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>

#include "sound/loop_player.h"
#include "synth/core/noise.h"
#include "tests/info/modal_visit.h"
#include "recording/loop_match.h"
#include "recording/monitor_recorder.h"
#include "tests/window/sound_window_fixture.h"
#include "tests/support/find_part.h"

namespace {

using namespace std::chrono_literals;

using InfoPlaybackTest = RecordedWindowTest;

TEST_F(InfoPlaybackTest, TheLoopGoesOnUnbrokenWhileEachWindowOpensAndCloses) {
  // White noise: no stretch of it repeats, so the recording aligns one way only.
  std::vector<std::int16_t> noise(synth::kNoiseLoopSamples);
  synth::FillWhiteNoise(noise);
  const LoopFinder findNoise(noise);
  Part<QTabWidget>(*form, "PageControl1")->setCurrentIndex(1);
  QTest::mouseClick(Part<QToolButton>(*form, "ToolButton1"), Qt::LeftButton);
  Play(300ms);
  // One attempt: the player's queue outlasts the machine's stalls, so a loop
  // that breaks off is the player's failure.
  for (QAction* item : {Part<QAction>(*form, "Hasznlat1"), Part<QAction>(*form, "Napl1"), Part<QAction>(*form, "Nvjegy1")}) {
    const std::size_t from = recorder->Count();
    VisitModal([item] { item->trigger(); },
               [&](QDialog* window) {
                 Play(300ms);
                 window->close();
               });
    Play(200ms);
    const auto recording = recorder->Samples();
    const auto found = findNoise.Find(recording, from);
    ASSERT_TRUE(found) << item->text().toStdString() << ": no noise heard";
    EXPECT_EQ(found->start, from) << item->text().toStdString();
    // Along the loop's own timeline: the server's own short gaps are not the
    // player's (recording/loop_match.h).
    const std::size_t run =
        TimelineRun(recording, found->start, noise, found->phase, ServerResume(*recorder));
    EXPECT_EQ(found->start + run, recording.size())
        << item->text().toStdString() << ": the noise broke off "
        << DescribeBreak(recording, noise, found->start + run, (found->phase + run) % noise.size());
  }
  EXPECT_TRUE(form->isLooping());
}

}  // namespace
