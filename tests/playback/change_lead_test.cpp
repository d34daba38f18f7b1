// SPDX-License-Identifier: GPL-3.0-or-later
// Where a change starts past the server's read position, from the figures of
// its timing answers.
#include "sound/model/change_lead.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

struct Answer {
  std::uint64_t sinkUsec, ageUsec;
  std::uint64_t expected;
};

struct LeadCase {
  std::string name;
  std::uint64_t asked;          // the sink latency the stream asked for
  std::vector<Answer> answers;  // one stream's, in order
};

class ChangeLeadCase : public testing::TestWithParam<LeadCase> {};

TEST_P(ChangeLeadCase, StartsWhereTheServerTakesTheRampWhole) {
  ChangeLead lead;
  lead.Reset(GetParam().asked);
  for (std::size_t i = 0; i < GetParam().answers.size(); ++i) {
    const Answer& a = GetParam().answers[i];
    EXPECT_EQ(lead.After(a.sinkUsec, a.ageUsec), a.expected) << "answer " << i;
  }
}

constexpr std::uint64_t kSlack = ChangeLead::kSlack;
constexpr std::uint64_t kCycle = ChangeLead::kCycle;
constexpr std::uint64_t kLeastBlock = ChangeLead::kLeastBlock;

INSTANTIATE_TEST_SUITE_P(
    Answers, ChangeLeadCase,
    testing::Values(
        // PipeWire's pulse server reports no sink latency: just over a cycle
        // (at most the latency asked for), and over as many more as passed
        // while the answer grew old.
        LeadCase{"NoSinkLatency",
                 25000,
                 {{0, 200, 25000 + kSlack}, {0, 21000, 25000 + kSlack}, {0, 23000, 2 * 25000 + kSlack},
                  {0, 50000, 3 * 25000 + kSlack}}},
        LeadCase{"NoSinkLatencyNothingAsked", 0, {{0, 200, kCycle + kSlack}}},
        // Most of a block still to play: the sink reads nothing before the
        // rewrite lands, so the change starts at the read position.
        LeadCase{"BlockStillPlaying", 10000, {{8000, 300, kSlack}, {3400, 300, kSlack}}},
        // The block nearly played (or the answer grown old on a busy machine):
        // the sink may take its next block first, so the change starts past it.
        LeadCase{"BlockNearlyPlayed",
                 10000,
                 {{9800, 300, kSlack}, {2000, 300, 10000 + kSlack}, {3300, 300, 10000 + kSlack}}},
        // Blocks shorter than the rewrite's way: the sink may take several
        // before it lands, and the change starts past all of them.
        LeadCase{"SmallBlocks",
                 5000,
                 {{4000, 300, kSlack}, {2000, 300, 5000 + kSlack}, {100, 5000, 2 * 5000 + kSlack},
                  {0, 7000, 3 * 5000 + kSlack}}},
        // Asked for nothing and no whole block seen: no less than the least
        // block.
        LeadCase{"BlockNotYetKnown", 0, {{1000, 300, kLeastBlock + kSlack}, {4000, 200, kSlack}}},
        // A device that cannot go as low as asked: its answers show its block,
        // which is cleared whole.
        LeadCase{"LargerBlockThanAsked", 5000, {{40000, 300, kSlack}, {100, 300, 40000 + kSlack}}}),
    [](const auto& c) { return c.param.name; });

// The stream's regular timing updates show the block before the first
// change; a new stream may play on another device, with blocks of its own.
TEST(ChangeLead, LearnsTheBlockFromEveryAnswerAndAgainForANewStream) {
  ChangeLead lead;
  lead.Reset(5000);
  lead.Observe(40000);
  EXPECT_EQ(lead.After(0, 300), 40000 + kSlack);
  lead.Reset(5000);
  EXPECT_EQ(lead.After(100, 300), 5000 + kSlack);
  lead.Reset(25000);
  EXPECT_EQ(lead.After(0, 300), 25000 + kSlack);
}

// Right after a server restarts, or a device comes back, the sink holds far
// more than it will once it has taken the latency its streams ask for: a
// change then starts at the read position, and once the start has played
// out, past the sink's own blocks, not past another start.
TEST(ChangeLead, AStartingSinksLongHoldIsNoBlock) {
  ChangeLead lead;
  lead.Reset(5000);
  lead.Observe(2'000'000);
  lead.Observe(1'500'000);
  EXPECT_EQ(lead.After(1'000'000, 300), kSlack) << "while the sink holds that much";
  EXPECT_EQ(lead.After(100, 300), 5000 + kSlack) << "once it has played out";
  lead.Observe(150'000);
  EXPECT_EQ(lead.After(100, 300), 150'000 + kSlack) << "a long block of the sink's own is still learned";
}

}  // namespace
