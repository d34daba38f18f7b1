// The loop plays on, unbroken, while each information window opens and
// closes: the real player into the private server's null sink, recorded from
// its monitor.
#include <QToolButton>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>

#include "platform/loop_player.h"
#include "synth/core/noise.h"
#include "tests/info/modal_visit.h"
#include "tools/recording/loop_match.h"
#include "tools/recording/monitor_recorder.h"
#include "tests/window/sound_window_fixture.h"

namespace {

using namespace std::chrono_literals;

// A stall of this shared machine can underrun the stream: an attempt broken
// that way is made again.
constexpr int kAttempts = 5;

using InfoPlaybackTest = RecordedWindowTest;

TEST_F(InfoPlaybackTest, TheLoopGoesOnUnbrokenWhileEachWindowOpensAndCloses) {
  // White noise: no stretch of it repeats, so the recording aligns one way only.
  std::vector<std::int16_t> noise(synth::kNoiseLoopSamples);
  synth::FillWhiteNoise(noise);
  const LoopFinder findNoise(noise);
  form->PageControl1->setCurrentIndex(1);
  QTest::mouseClick(form->ToolButton1, Qt::LeftButton);
  Play(300ms);
  for (QAction* item : {form->Hasznlat1, form->Napl1, form->Nvjegy1}) {
    bool unbroken = false;
    std::string seen;
    for (int attempt = 0; attempt < kAttempts && !unbroken; ++attempt) {
      const std::size_t from = recorder->Count();
      VisitModal([item] { item->trigger(); },
                 [&](QDialog* window) {
                   Play(300ms);
                   window->close();
                 });
      Play(200ms);
      const auto recording = recorder->Samples();
      const auto found = findNoise.Find(recording, from);
      unbroken = found && found->start == from && found->start + found->length == recording.size();
      seen += found ? "noise from " + std::to_string(found->start) + " for " +
                          std::to_string(found->length) + " of " +
                          std::to_string(recording.size() - from) + "; "
                    : "no noise; ";
    }
    EXPECT_TRUE(unbroken) << item->text().toStdString() << ": " << seen;
  }
  EXPECT_TRUE(form->isLooping());
}

}  // namespace
