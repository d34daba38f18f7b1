// SPDX-License-Identifier: GPL-3.0-or-later
// The change planner without a server: made-up timing answers and where the
// change starts on the stream, when its ramp has played, and which change
// waits when several come in a row.
#include "sound/model/change_plan.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace {

constexpr std::uint32_t kRate = 48000;
constexpr std::uint64_t kPulseAsked = 5'000;     // the player's request on PulseAudio
constexpr std::uint64_t kPipeWireAsked = 25'000;  // and on PipeWire

struct Answer {
  const char* name;
  std::uint64_t asked;  // the sink latency the stream asked for
  std::size_t frameSize;
  TimingAnswer timing;
  std::int64_t written, leadInEnd;
  // How old the answer is at each look: before the first try and after each.
  std::vector<std::uint64_t> ages;
  std::int64_t from;  // bytes
  std::uint64_t playedAfter;
  std::size_t tries;
  friend void PrintTo(const Answer& a, std::ostream* os) { *os << a.name; }
};

// 48000 Hz: 1 ms is 48 frames.  Half a second written; the lead-in is 10 ms.
const Answer kAnswers[] = {
    // The sink holds more than the rewrite's way: just past the read position.
    {"SinkHoldsMoreThanTheWay", kPulseAsked, 2, {20000, 4000}, 48000, 960, {0, 0}, 20000 + 2 * 24,
     4000 + 500 + 5000, 1},
    // The sink is about to take its next block (the 5 ms asked): past it.
    {"SinkTakesItsNextBlockFirst", kPulseAsked, 2, {20000, 1000}, 48000, 960, {0, 0}, 20000 + 2 * 264,
     1000 + 5500 + 5000, 1},
    // An answer 12 ms old has seen the sink take two more blocks.
    {"AnOldAnswerClearsTheBlocksTakenMeanwhile", kPulseAsked, 2, {20000, 1000}, 48000, 960, {12000, 12000},
     20000 + 2 * 744, 1000 + 15500 + 5000, 1},
    // It grows old while the change is worked out: the change moves once.
    {"AnAnswerThatAgesDuringTheWorkMovesTheChange", kPulseAsked, 2, {20000, 1000}, 48000, 960, {0, 12000, 12000},
     20000 + 2 * 744, 1000 + 15500 + 5000, 2},
    // And keeps ageing: three tries at most, the last one stands.
    {"ThreeTriesAtMost", kPulseAsked, 2, {20000, 1000}, 48000, 960, {0, 12000, 30000, 60000}, 20000 + 2 * 1704,
     1000 + 35500 + 5000, 3},
    // After an underrun little is queued: the change starts where the queue
    // ends.
    {"NeverPastWhatIsWritten", kPulseAsked, 2, {20000, 4000}, 20030, 960, {0, 0}, 20030, 4000 + 500 + 5000, 1},
    // A change during the leading silence starts after it.
    {"NeverInTheLeadIn", kPulseAsked, 2, {200, 4000}, 48000, 960, {0, 0}, 960, 4000 + 7916 + 5000, 1},
    {"ANegativeReadIndexCountsAsTheStart", kPulseAsked, 2, {-100, 4000}, 48000, 960, {0, 0}, 960,
     4000 + 10000 + 5000, 1},
    // A read position inside a frame counts from the frame's start.
    {"AReadIndexInsideAFrame", kPulseAsked, 4, {40002, 4000}, 96000, 1920, {0, 0}, 40000 + 4 * 24,
     4000 + 500 + 5000, 1},
    // PipeWire reports no sink latency: a cycle of what the stream asked.
    {"PipeWireWithoutASinkLatency", kPipeWireAsked, 2, {20000, 0}, 48000, 2880, {0, 0}, 20000 + 2 * 1224,
     25500 + 5000, 1},
};

class ChangePlacement : public testing::TestWithParam<Answer> {};

TEST_P(ChangePlacement, StartsWhereTheSinkTakesItWhole) {
  const Answer& a = GetParam();
  ChangeLead lead;
  lead.Reset(a.asked);
  std::size_t looks = 0;
  std::vector<std::int64_t> worked;
  const ChangePlace place = PlaceChange(
      lead, a.timing, {a.written, a.leadInEnd, kRate, a.frameSize},
      [&] { return a.ages[std::min(looks++, a.ages.size() - 1)]; },
      [&](std::int64_t fromFrame) { worked.push_back(fromFrame); });
  EXPECT_EQ(place.from, a.from);
  EXPECT_EQ(place.from % static_cast<std::int64_t>(a.frameSize), 0);
  EXPECT_EQ(place.playedAfterUsec, a.playedAfter);
  ASSERT_EQ(worked.size(), a.tries) << "times the change was worked out";
  EXPECT_EQ(worked.back(), a.from / static_cast<std::int64_t>(a.frameSize)) << "worked out where it starts";
}

INSTANTIATE_TEST_SUITE_P(Answers, ChangePlacement, testing::ValuesIn(kAnswers),
                         [](const testing::TestParamInfo<Answer>& p) { return std::string(p.param.name); });

// The stream's regular timing updates teach the planner a block larger than
// asked (a device that cannot go so low): a change waits out that block.
TEST(ChangePlacementLearned, ABlockLargerThanAskedIsWaitedOut) {
  ChangeLead lead;
  lead.Reset(kPulseAsked);
  lead.Observe(20'000);
  const ChangePlace place =
      PlaceChange(lead, {20000, 1000}, {48000, 960, kRate, 2}, [] { return 0; }, [](std::int64_t) {});
  EXPECT_EQ(place.from, 20000 + 2 * 984);  // 20.5 ms past the read position
}

TEST(ChangeMerge, TheLatestWinsUnlessItWouldTakeBackWhatWaits) {
  const struct {
    std::optional<Change> pending;
    Change asked;
    Change waits;
  } cases[] = {
      {std::nullopt, Change::InPlace, Change::InPlace},
      {Change::InPlace, Change::NewSignal, Change::NewSignal},
      {Change::NewSignal, Change::InPlace, Change::NewSignal},  // the crossfade's samples are the new signal's
      {Change::NewSignal, Change::Silence, Change::Silence},
      {Change::Silence, Change::NewSignal, Change::NewSignal},
      {Change::Handover, Change::NewSignal, Change::Handover},  // the new stream carries it anyway
      {Change::Handover, Change::Silence, Change::Handover},
      {Change::Handover, Change::End, Change::End},
      {Change::End, Change::Handover, Change::Handover},
  };
  for (const auto& c : cases)
    EXPECT_EQ(MergeChange(c.pending, c.asked), c.waits)
        << "pending " << (c.pending ? static_cast<int>(*c.pending) : -1) << ", asked " << static_cast<int>(c.asked);
}

}  // namespace
