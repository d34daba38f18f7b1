// SPDX-License-Identifier: GPL-3.0-or-later
// Each sample rate of the menu plays at that rate: the window loops the noise
// into the private server's null sink of the same rate, where nothing
// resamples it, and the sink's monitor must hold the image sample for sample.
#include <QAction>
#include <QToolButton>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "sound/loop_player.h"
#include "tests/support/sink_inputs.h"
#include "recording/loop_match.h"
#include "recording/monitor_recorder.h"
#include "tests/window/window_fixture.h"

namespace {

using namespace std::chrono_literals;

struct SinkRate {
  std::int32_t rate;
  const char* sink;  // loaded by tools/private-pulse.sh and tools/private-pipewire.sh
};

class RatePlayback : public ::testing::TestWithParam<SinkRate> {
protected:
  void SetUp() override {
    if (!std::getenv("PULSE_SERVER") || TestSinkName().empty())
      GTEST_SKIP() << "no private sound server (PULSE_SERVER, KVINTALA_TEST_SINK)";
    // New streams go to the default sink.
    ASSERT_TRUE(SetDefaultSink(GetParam().sink));
    ASSERT_EQ(std::system(("pactl set-sink-volume " + std::string(GetParam().sink) + " " +
                           std::to_string(PA_VOLUME_NORM) + " >/dev/null 2>&1")
                              .c_str()),
              0);
    InstallFontSubstitutes();
    form = std::make_unique<MainWindow>(player, dialogs);
    form->show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
  }
  void TearDown() override {
    form.reset();
    SetDefaultSink(TestSinkName());
  }
  QAction* RateItem(std::int32_t rate) const {
    return rate == 44100 ? Part<QAction>(*form, "N44100Hz1") : rate == 96000 ? Part<QAction>(*form, "N96000Hz1") : Part<QAction>(*form, "N48000Hz1");
  }
  std::vector<std::int16_t> ImageSamples() const {
    std::vector<std::int16_t> s(form->image()->Read32(40) / 2);
    for (std::size_t i = 0; i < s.size(); ++i) s[i] = form->image()->Sample(i);
    return s;
  }
  bool WaitUntil(const std::function<bool()>& condition) {
    for (int i = 0; i < 300 && !condition(); ++i) QTest::qWait(10);
    return condition();
  }
  void ClickSpeaker() { QTest::mouseClick(Part<QToolButton>(*form, "ToolButton1"), Qt::LeftButton); }

  LoopPlayer player;  // outlives the window, which stops it first
  FakeDialogs dialogs;
  std::unique_ptr<MainWindow> form;
};

TEST_P(RatePlayback, TheSinkOfTheSameRateHearsTheImageUnchanged) {
  const SinkRate r = GetParam();
  QTabBar* tabs = Part<QTabWidget>(*form, "PageControl1")->tabBar();
  QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(1).center());  // noise: aligns one way only
  RateItem(r.rate)->trigger();
  ASSERT_EQ(form->image()->Read32(24), std::uint32_t(r.rate));
  const auto loop = ImageSamples();
  const LoopFinder finder(loop);
  MonitorRecorder recorder(static_cast<std::uint32_t>(r.rate), r.sink);
  ASSERT_TRUE(recorder.Start()) << recorder.Error();

  const std::size_t from = recorder.Count();
  ClickSpeaker();
  ASSERT_TRUE(WaitUntil([&] { return player.IsStreaming(); }));
  recorder.RecordFor(800ms);
  ClickSpeaker();
  const auto samples = recorder.Samples();
  const auto found = finder.Find(samples, from);
  ASSERT_TRUE(found) << "no noise at " << r.rate << " Hz";
  // Only a cycle the server reports missed does not end it.
  const std::size_t length = TimelineRun(samples, found->start, loop, found->phase, ServerResume(recorder));
  const std::size_t end = found->start + length;
  // From its first sample heard (within 0.2 s) to the stop.
  EXPECT_GE(length, std::size_t(r.rate) * 6 / 10)
      << "0.6 s of the loop, sample for sample, at " << r.rate << " Hz; it broke off after " << length
      << ", " << DescribeBreak(samples, loop, end, (found->phase + length) % loop.size());
}

INSTANTIATE_TEST_SUITE_P(EveryRate, RatePlayback,
                         ::testing::Values(SinkRate{44100, "kvintala_null_44100"},
                                           SinkRate{48000, "kvintala_null"},
                                           SinkRate{96000, "kvintala_null_96000"}),
                         [](const auto& test) { return std::to_string(test.param.rate); });

}  // namespace
