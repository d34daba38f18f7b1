// SPDX-License-Identifier: GPL-3.0-or-later
// The profile of PipeWire's graph that a recording's breaks are checked
// against, on the private server: it must be the recorded sink's.
#include "recording/graph_profile.h"

#include <gtest/gtest.h>

#include <pulse/simple.h>

#include <atomic>
#include <thread>
#include <vector>

#include "recording/monitor_recorder.h"

namespace {

// pw-profiler logs the first driver it hears from.  With another sink
// running (here kept so by a stream of silence at a short latency, whose
// cycles come often), that may be the other sink's driver, and the breaks
// of the recording would be judged by the cycles of a graph that never
// played them: then there is no profile, and nothing is forgiven.  Once the
// other sink is idle, the profile is the recorded sink's.
TEST(GraphProfileTest, FollowsTheRecordedSinksDriverOrNone) {
  if (!GraphProfile::OnPipeWire()) GTEST_SKIP() << "a profile is taken on PipeWire only";
  const auto node = SinkNode(TestSinkName());
  ASSERT_TRUE(node) << "pactl names no node for " << TestSinkName();
  const pa_sample_spec format{PA_SAMPLE_S16LE, 44100, 1};
  pa_buffer_attr attr{static_cast<std::uint32_t>(-1), 882, static_cast<std::uint32_t>(-1), 441,
                      static_cast<std::uint32_t>(-1)};
  pa_simple* other = pa_simple_new(nullptr, "Kvintala test neighbour", PA_STREAM_PLAYBACK, "kvintala_null_44100",
                                   "silence", &format, nullptr, &attr, nullptr);
  ASSERT_NE(other, nullptr);
  std::atomic<bool> playing{true};
  std::thread feed([&] {
    const std::vector<std::int16_t> silence(441);
    while (playing && pa_simple_write(other, silence.data(), silence.size() * 2, nullptr) == 0) {
    }
  });
  // Which driver it hears first is a race: three profiles, each its own.
  for (int i = 0; i < 3; ++i) {
    MonitorRecorder recorder;
    ASSERT_TRUE(recorder.Start()) << recorder.Error();
    if (const auto driver = recorder.ProfiledDriver()) {
      EXPECT_EQ(*driver, *node) << "profile " << i + 1;
    }
    EXPECT_EQ(recorder.ProfiledDriver().has_value(), recorder.Misses() != nullptr);
  }
  playing = false;
  feed.join();
  pa_simple_free(other);

  MonitorRecorder recorder;
  ASSERT_TRUE(recorder.Start()) << recorder.Error();
  EXPECT_EQ(recorder.ProfiledDriver(), node) << "the recorded sink alone";
}

}  // namespace
