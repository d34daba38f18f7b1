// SPDX-License-Identifier: GPL-3.0-or-later
// Where a change starts past the server's read position, from the figures of
// its timing answers.
#include "sound/change_lead.h"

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
  std::vector<Answer> answers;  // one stream's, in order
};

class ChangeLeadCase : public testing::TestWithParam<LeadCase> {};

TEST_P(ChangeLeadCase, StartsWhereTheServerTakesTheRampWhole) {
  ChangeLead lead;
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
        // PipeWire's pulse server reports no sink latency: just over a cycle.
        LeadCase{"NoSinkLatency", {{0, 200, kCycle}, {0, 5000, kCycle}}},
        // Most of a block still to play: the sink reads nothing before the
        // rewrite lands, so the change starts at the read position.
        LeadCase{"BlockStillPlaying", {{8000, 300, kSlack}, {3400, 300, kSlack}}},
        // The block nearly played (or the answer grown old on a busy machine):
        // the sink may take its next block first, so the change starts past it.
        LeadCase{"BlockNearlyPlayed",
                 {{9800, 300, kSlack}, {2000, 300, 9800 + kSlack}, {3300, 300, 9800 + kSlack},
                  {9000, 7000, 9800 + kSlack}}},
        // Before a whole block has been seen, no less than the least block.
        LeadCase{"BlockNotYetKnown", {{1000, 300, kLeastBlock}, {4000, 200, kSlack}, {500, 200, kLeastBlock}}},
        // A block larger than a few cycles is cleared whole.
        LeadCase{"LargeBlock", {{40000, 300, kSlack}, {100, 300, 40000 + kSlack}}}),
    [](const auto& c) { return c.param.name; });

// The stream's regular timing updates show the block before the first
// change; a new stream may play on another device, with blocks of its own.
TEST(ChangeLead, LearnsTheBlockFromEveryAnswerAndAgainForANewStream) {
  ChangeLead lead;
  lead.Observe(40000);
  EXPECT_EQ(lead.After(0, 300), 40000 + kSlack);
  lead.Reset();
  EXPECT_EQ(lead.After(100, 300), kLeastBlock);
  lead.Reset();
  EXPECT_EQ(lead.After(0, 300), kCycle);
}

}  // namespace
