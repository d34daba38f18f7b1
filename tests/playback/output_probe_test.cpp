// SPDX-License-Identifier: GPL-3.0-or-later
// The player's view of the way to the output device, without the window: on
// the private server, with the snapshot read from another thread as the
// window's thread does (this test also runs under ThreadSanitizer).
#include "sound/loop_player.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

#include <pulse/volume.h>

#include "image/wave_image.h"
#include "synth/core/sine.h"
#include "tests/support/wait_until.h"

namespace {

using namespace std::chrono_literals;

// Each test gets its own player and a short sine loop, and the listener set in SetUp appends each
// path it is handed to a list. The tests compare two views of the same output path: the snapshot
// they poll and the reports the listener collected. The mutex guards only that list, which the
// test body reads while reports may still arrive.
class OutputProbeTest : public ::testing::Test {
protected:
  void SetUp() override {
    if (!std::getenv("PULSE_SERVER")) GTEST_SKIP() << "no private sound server (tools/test.sh starts one)";
    // 4800 samples at 48000 Hz last 0.1 s, which is exactly 100 periods of 1000 Hz, so the loop
    // joins up without a step.
    std::vector<std::int16_t> sine(4800);
    synth::FillSine(sine, 1000, 48000);
    WriteHeaderTemplate(image);
    // The length is in bytes: 4800 samples of 16 bits make 9600.
    SetDataLength(image, static_cast<std::uint32_t>(2 * sine.size()));
    image.Seek(WaveImage::kHeaderSize);
    image.WriteSamples(sine);
    player.SetOutputPathListener([this](const OutputPath& path) {
      std::lock_guard guard(mutex);
      heard.push_back(path);
    });
  }
  // The listener's mutex and list are declared after the player and so destroyed before it; the
  // listener has to be gone by then.
  void TearDown() override { player.SetOutputPathListener(nullptr); }

  std::size_t HeardCount() {
    std::lock_guard guard(mutex);
    return heard.size();
  }

  WaveImage image;
  LoopPlayer player;
  std::mutex mutex;
  std::vector<OutputPath> heard;
};

TEST_F(OutputProbeTest, ReportsThePathWhilePlayingAndForgetsTheStreamAtStop) {
  // The window's thread reads while the player's thread writes.
  std::atomic<bool> reading{true};
  std::thread reader([&] {
    while (reading) (void)player.CurrentOutputPath();
  });
  player.PlayLoop(image);
  // Playing alone is not enough, as the two volumes are optional and may still be empty at that
  // point.
  const bool playing = WaitUntil([&] {
    const OutputPath path = player.CurrentOutputPath();
    return path.status == OutputStatus::Playing && path.streamVolume && path.deviceVolume;
  });
  // The reader is joined before the first ASSERT, since a failed one returns at once and
  // destroying a joinable thread ends the program.
  reading = false;
  reader.join();
  ASSERT_TRUE(playing);
  const OutputPath path = player.CurrentOutputPath();
  EXPECT_FALSE(path.serverName.empty());
  EXPECT_EQ(path.deviceName, "kvintala_null");
  ASSERT_TRUE(path.deviceSampleFormat);
  EXPECT_EQ(path.deviceSampleFormat->rate, 48000u);
  EXPECT_EQ(*path.streamSampleFormat, (SampleFormat{"s16le", 16, 48000, 1, {"mono"}}));
  EXPECT_EQ(path.deviceSampleFormat->positions, std::vector<std::string>{"mono"});
  {
    std::lock_guard guard(mutex);
    EXPECT_TRUE(std::any_of(heard.begin(), heard.end(), [](const OutputPath& p) {
      return p.status == OutputStatus::Playing && p.deviceName == "kvintala_null";
    })) << "the listener heard it play";
  }

  player.Stop();
  // The stream fades out for a few milliseconds before it goes.
  EXPECT_TRUE(WaitUntil([&] { return player.CurrentOutputPath().status == OutputStatus::Idle; }));
  const OutputPath stopped = player.CurrentOutputPath();
  EXPECT_FALSE(stopped.streamSampleFormat);
  EXPECT_TRUE(stopped.deviceName.empty());
  EXPECT_FALSE(stopped.serverName.empty()) << "the server is still there";
}

TEST_F(OutputProbeTest, ARemovedListenerHearsNothingMore) {
  player.SetOutputPathListener(nullptr);
  // Reports made before the removal may already be in the list, so the count is compared with this
  // one, not with zero.
  const std::size_t before = HeardCount();
  player.PlayLoop(image);
  ASSERT_TRUE(WaitUntil([&] { return player.CurrentOutputPath().status == OutputStatus::Playing; }));
  player.Stop();
  EXPECT_EQ(HeardCount(), before);
}

}  // namespace
