// SPDX-License-Identifier: GPL-3.0-or-later
// The loop on both channels, the left or the right one, played into a
// two-channel null sink whose monitor is recorded in stereo: the chosen
// channel carries the loop sample for sample, the other digital silence.
#include "sound/loop_player.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <vector>

#include "image/wave_image.h"
#include "tests/support/handover_silence.h"
#include "recording/loop_match.h"
#include "recording/monitor_recorder.h"
#include "tests/support/wait_until.h"

namespace {

using namespace std::chrono_literals;

constexpr std::uint32_t kRate = 48000;
constexpr const char* kStereoSink = "kvintala_null_stereo";

struct Split {
  std::vector<std::int16_t> left, right;
};

Split SplitChannels(const std::vector<std::int16_t>& frames, std::size_t from) {
  Split s;
  for (std::size_t i = 2 * from; i + 1 < frames.size(); i += 2) {
    s.left.push_back(frames[i]);
    s.right.push_back(frames[i + 1]);
  }
  return s;
}

bool AllZero(const std::vector<std::int16_t>& v) {
  return std::all_of(v.begin(), v.end(), [](std::int16_t x) { return x == 0; });
}

class ChannelTest : public testing::Test {
protected:
  void SetUp() override {
    if (!std::getenv("PULSE_SERVER")) GTEST_SKIP() << "no private sound server (tools/test.sh starts one)";
    // The player's stream goes to the two-channel sink, at 100 %.
    setenv("PULSE_SINK", kStereoSink, 1);
    std::string volume = "pactl set-sink-volume ";
    volume += kStereoSink;
    volume += " 100%";
    ASSERT_EQ(std::system(volume.c_str()), 0);
    WriteHeaderTemplate(image);
    SetDataLength(image, static_cast<std::uint32_t>(2 * loop.size()));
    image.Seek(WaveImage::kHeaderSize);
    image.WriteSamples(loop);
    recorder = std::make_unique<MonitorRecorder>(kRate, kStereoSink, 2);
    ASSERT_TRUE(recorder->Start()) << recorder->Error();
  }
  void TearDown() override { unsetenv("PULSE_SINK"); }

  // Waits until the stream sounds on either channel, past its leading
  // silence: the recording from then on holds the loop from its first frame.
  bool LoopSounds() {
    const std::size_t before = recorder->Count();
    return WaitUntil([&] {
      const auto frames = recorder->Samples();
      return FirstSound(frames, 2 * before) < frames.size();
    });
  }

  const std::vector<std::int16_t> loop = DistinctPattern(4800, 7);
  WaveImage image;
  std::unique_ptr<MonitorRecorder> recorder;
};

struct Choice {
  const char* name;
  OutputChannels channels;
  bool left, right;
};

class ChannelChoice : public ChannelTest, public testing::WithParamInterface<Choice> {};

TEST_P(ChannelChoice, CarriesTheLoopOnTheChosenChannelsOnly) {
  LoopPlayer player;
  player.SetChannels(GetParam().channels);
  player.PlayLoop(image);
  ASSERT_TRUE(LoopSounds());
  const std::size_t from = recorder->Count();
  // Longer than half a second: a fault that recurs as often is heard.
  ASSERT_TRUE(recorder->RecordFor(700ms));
  player.Stop();
  const Split heard = SplitChannels(recorder->Samples(), from);
  for (const auto& [on, channel, name] :
       {std::tuple{GetParam().left, &heard.left, "left"}, std::tuple{GetParam().right, &heard.right, "right"}}) {
    if (on) {
      const auto found = LoopFinder(loop).Find(*channel, 0);
      ASSERT_TRUE(found) << name << " does not carry the loop";
      EXPECT_EQ(found->start, 0u) << name;
      const std::size_t run = TimelineRun(*channel, 0, loop, found->phase, ServerResume(*recorder, from));
      EXPECT_EQ(run, channel->size()) << name << ": the loop, whole; "
                                      << DescribeBreak(*channel, loop, run, (found->phase + run) % loop.size());
    } else {
      EXPECT_TRUE(AllZero(*channel)) << name << " is not silent";
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Channels, ChannelChoice,
                         testing::Values(Choice{"Both", OutputChannels::Both, true, true},
                                         Choice{"Left", OutputChannels::Left, true, false},
                                         Choice{"Right", OutputChannels::Right, false, true}),
                         [](const auto& c) { return std::string(c.param.name); });

// Left to right while playing: the left channel fades out, the right one
// takes the loop up where the left left it, and neither carries the other's.
TEST_F(ChannelTest, SwitchingWhilePlayingKeepsTheLoopsPlace) {
  LoopPlayer player;
  player.SetChannels(OutputChannels::Left);
  player.PlayLoop(image);
  ASSERT_TRUE(LoopSounds());
  const std::size_t from = recorder->Count();
  ASSERT_TRUE(recorder->RecordFor(200ms));
  player.SetChannels(OutputChannels::Right);
  // The right channel's stream is new: longer than half a second of it, so
  // that a fault that sets in later in a stream is heard.
  ASSERT_TRUE(recorder->RecordFor(800ms));
  player.Stop();
  const Split heard = SplitChannels(recorder->Samples(), from);

  const auto left = LoopFinder(loop).Find(heard.left, 0);
  ASSERT_TRUE(left);
  const Resume resume = ServerResume(*recorder, from);
  const std::size_t leftEnd = left->start + TimelineRun(heard.left, 0, loop, left->phase, resume);
  const std::size_t leftSilent = FirstSound(heard.left, leftEnd + kRate / 200);
  EXPECT_EQ(leftSilent, heard.left.size()) << "the left channel is silent after its fade-out";
  const std::size_t rightStart = FirstSound(heard.right, 0);
  ASSERT_LT(rightStart, heard.right.size()) << "the right channel never plays";
  // The two streams' ways to the device differ by a few milliseconds: the
  // right one's fade-in may overlap the left one's fade-out, by a ramp at most.
  EXPECT_GE(rightStart + kRate / 200, leftEnd) << "the right channel starts before the left one fades";
  EXPECT_LT(rightStart, leftEnd + LongestHandoverSilence(kRate)) << "a gap of " << (rightStart - leftEnd) * 1000 / kRate << " ms";
  const auto right = LoopFinder(loop).Find(heard.right, rightStart);
  ASSERT_TRUE(right);
  const std::size_t rightRun = TimelineRun(heard.right, right->start, loop, right->phase, resume);
  EXPECT_EQ(right->start + rightRun, heard.right.size())
      << "the right channel breaks off "
      << DescribeBreak(heard.right, loop, right->start + rightRun, (right->phase + rightRun) % loop.size());
  // The place: where the left channel's fade ended, give or take the fade-in.
  const std::size_t leftPlace = (left->phase + leftEnd - left->start) % loop.size();
  const std::size_t distance = (right->phase + loop.size() - leftPlace) % loop.size();
  EXPECT_LE(distance, 3 * kRate / 200) << "the right channel takes the loop up at another place";
}

}  // namespace
