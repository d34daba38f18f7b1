// SPDX-License-Identifier: GPL-3.0-or-later
// The figures the sound tests and the benchmark take from a recording of a
// change, on recordings made up for each fault they must see.
#include "recording/change_analysis.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "recording/loop_match.h"
#include "synth/core/sine.h"
#include "synth/core/sweep.h"

namespace {

// Triangles: small steps of their own, so that a click stands out.
std::vector<std::int16_t> Triangle(std::size_t length, int slope) {
  std::vector<std::int16_t> loop(length);
  for (std::size_t i = 0; i < length; ++i) {
    const auto up = static_cast<int>(i < length / 2 ? i : length - i);
    loop[i] = static_cast<std::int16_t>(slope * up);
  }
  return loop;
}

struct Recording {
  std::string name;
  std::size_t zeros;     // inserted between the loops
  std::int16_t click;    // one sample of this value where the old loop ends; 0 for none
  std::size_t newPhase;  // where the new loop starts
  int step;              // the largest step around the change
};

class ChangeFigures : public testing::TestWithParam<Recording> {};

// 3000 samples of the old loop from its index 5 (the last one is 8), what the
// case inserts, then 5000 of the new loop.
TEST_P(ChangeFigures, FindTheChangeAndWhatWasInserted) {
  const Recording& c = GetParam();
  const std::vector<std::int16_t> oldLoop = Triangle(1000, 2);
  const std::vector<std::int16_t> newLoop = Triangle(700, -3);
  std::vector<std::int16_t> recording;
  for (std::size_t i = 0; i < 3000; ++i) recording.push_back(oldLoop[(5 + i) % oldLoop.size()]);
  if (c.click != 0) recording.push_back(c.click);
  recording.insert(recording.end(), c.zeros, 0);
  for (std::size_t i = 0; i < 5000; ++i) recording.push_back(newLoop[(c.newPhase + i) % newLoop.size()]);

  const auto heard = FindChange(recording, 0, oldLoop, newLoop, c.newPhase == 0, 480);
  ASSERT_TRUE(heard);
  EXPECT_EQ(heard->oldEnd, 3000u);
  EXPECT_EQ(heard->newStart, 3000u + c.zeros + (c.click != 0 ? 1 : 0));
  EXPECT_EQ(heard->newPhase, c.newPhase);
  EXPECT_EQ(heard->newLength, 5000u);
  EXPECT_EQ(heard->zeroRun, c.zeros);
  EXPECT_EQ(heard->stepAtChange, c.step);
}

INSTANTIATE_TEST_SUITE_P(Recordings, ChangeFigures,
                         testing::Values(Recording{"Clean", 0, 0, 0, 8}, Recording{"ZerosInserted", 250, 0, 0, 8},
                                         Recording{"Click", 0, 30000, 0, 30000},
                                         Recording{"InPlace", 0, 0, 123, 377}),
                         [](const auto& c) { return c.param.name; });

TEST(ChangeFigures, NothingWhenTheNewLoopNeverPlays) {
  const std::vector<std::int16_t> oldLoop = DistinctPattern(1000, 1);
  std::vector<std::int16_t> recording(oldLoop);
  recording.insert(recording.end(), 500, 0);
  EXPECT_FALSE(FindChange(recording, 0, oldLoop, DistinctPattern(700, 2), true, 480));
}

TEST(LoopFigures, CountTheWrapOfTheLoop) {
  const std::vector<std::int16_t> loop{0, 0, 100, 50, 0};
  EXPECT_EQ(LargestStep(loop), 100);
  EXPECT_EQ(LargestLoopStep(std::vector<std::int16_t>{-300, 0, 100, 50}), 350);
  EXPECT_EQ(LongestZeroRun(loop), 2u);
  EXPECT_EQ(LongestLoopZeroRun(loop), 3u);
}

}  // namespace

namespace {

// A break in a steady loop, as the failure messages of the sound tests tell
// it: 2000 samples of the loop from phase 0, then what the case puts there.
struct Break {
  std::string name;
  std::size_t silence;   // zeros after the loop
  std::size_t resumeAt;  // the loop's phase after them; none: silence to the end
  std::string told;      // what the message must say
  bool missedCycles;     // what a cycle PipeWire's graph misses leaves
};

// A server that reports a missed cycle at every sample.
class MissesEverywhere : public ServerMisses {
public:
  std::optional<std::string> MissAt(std::size_t) const override { return "a made-up miss"; }
  std::uint32_t Rate() const override { return 48000; }
};

class BreakDescription : public testing::TestWithParam<Break> {};

TEST_P(BreakDescription, TellsAServerGapFromALateResumeAndAStreamThatWent) {
  const Break& c = GetParam();
  const std::vector<std::int16_t> loop = DistinctPattern(1000, 7);
  std::vector<std::int16_t> recording;
  for (std::size_t i = 0; i < 2000; ++i) recording.push_back(loop[i % loop.size()]);
  recording.resize(recording.size() + c.silence, 0);
  if (c.resumeAt != SIZE_MAX)
    for (std::size_t i = 0; i < 1500; ++i) recording.push_back(loop[(c.resumeAt + i) % loop.size()]);
  const std::size_t run = MatchingRun(recording, 0, loop, 0);
  EXPECT_EQ(run, 2000u);
  EXPECT_NE(DescribeBreak(recording, loop, run, run % loop.size()).find(c.told), std::string::npos)
      << DescribeBreak(recording, loop, run, run % loop.size());
  // Forgiven only on the server's word; without it (PulseAudio) never.
  const MissesEverywhere server;
  EXPECT_EQ(TimelineRun(recording, 0, loop, 0, Resume{&server}), c.missedCycles ? recording.size() : run);
  EXPECT_EQ(TimelineRun(recording, 0, loop, 0, Resume::InTime), run);
}

INSTANTIATE_TEST_SUITE_P(
    Breaks, BreakDescription,
    testing::Values(Break{"InTime", 300, 300,
                          "300 samples of silence, then the loop again at sample 2300, 0 samples behind", true},
                    Break{"Late", 300, 0, "the loop again at sample 2300, 300 samples behind", true},
                    Break{"PartlyCaughtUp", 512, 256, "the loop again at sample 2512, 256 samples behind", true},
                    Break{"Skipped", 256, 512, "the loop again at sample 2256, 744 samples behind", true},
                    Break{"RecordingLostACycle", 0, 256,
                          "at sample 2000 of 3500: the loop again at sample 2000, 744 samples behind", true},
                    Break{"JumpedByLessThanACycle", 0, 100, "the loop again at sample 2000, 900 samples behind", false},
                    Break{"LongerThanACycleCanBe", 2500, 500, "2500 samples of silence", false},
                    Break{"Gone", 2500, SIZE_MAX, "at sample 2000 of 4500: silence to the end", false},
                    Break{"CutShort", 200, SIZE_MAX, "at sample 2000 of 2200: silence to the end", true}),
    [](const auto& p) { return p.param.name; });

}  // namespace

namespace {

// A sweep passes through the frequency it is held at: near that moment a
// stretch of it may equal the held sine sample for sample, and the sine
// found there would seem to break off where the sweep goes on.
TEST(LoopFinding, ASweepThroughTheSinesFrequencyIsNotTakenForTheSine) {
  const synth::SweepSignal sweep{200, 20000, 20, synth::SweepScale::Logarithmic};
  constexpr std::int32_t kHeld = 281;
  std::uint64_t at = 0;
  while (synth::SweepFrequencyAt(sweep, 48000, at) < kHeld) at += 48;
  std::vector<std::int16_t> recording(9600);
  synth::FillSweep(recording, at - 4800, sweep, 48000);
  std::vector<std::int16_t> sine(48000);
  synth::FillSine(sine, kHeld, 48000);
  const std::size_t sineFrom = recording.size();
  recording.insert(recording.end(), sine.begin() + 1000, sine.begin() + 5800);

  const LoopFinder finder(sine);
  const auto chance = finder.Find(recording);
  ASSERT_TRUE(chance) << "the sine is in the recording";
  EXPECT_LT(chance->start, sineFrom) << "a stretch of the sweep equals the sine (what this test guards against)";
  const auto found = finder.Find(recording, 0, 480);
  ASSERT_TRUE(found);
  EXPECT_EQ(found->start, sineFrom);
  EXPECT_EQ(found->phase, 1000u);
}

}  // namespace
