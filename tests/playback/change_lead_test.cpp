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
constexpr std::uint64_t kCycles = ChangeLead::kCycles;

INSTANTIATE_TEST_SUITE_P(
    Answers, ChangeLeadCase,
    testing::Values(
        // PipeWire's pulse server reports no sink latency: a few cycles, always.
        LeadCase{"NoSinkLatency", {{0, 200, kCycles}, {0, 5000, kCycles}}},
        // Most of a block still to play: the sink reads nothing before the
        // rewrite lands, so the change starts at the read position.
        LeadCase{"BlockStillPlaying", {{8000, 300, kSlack}, {3400, 300, kSlack}}},
        // The block nearly played (or the answer grown old on a busy machine):
        // the sink may take its next block first, so the change starts past it.
        LeadCase{"BlockNearlyPlayed",
                 {{9800, 300, kSlack}, {2000, 300, 9800 + kSlack}, {3300, 300, 9800 + kSlack},
                  {9000, 7000, 9800 + kSlack}}},
        // Before a whole block has been seen, no less than a few cycles.
        LeadCase{"BlockNotYetKnown", {{1000, 300, kCycles}, {4000, 200, kSlack}, {500, 200, kCycles}}},
        // A block larger than a few cycles is cleared whole.
        LeadCase{"LargeBlock", {{40000, 300, kSlack}, {100, 300, 40000 + kSlack}}}),
    [](const auto& c) { return c.param.name; });

// A new stream may play on another device, with blocks of its own.
TEST(ChangeLead, ANewStreamLearnsTheBlockAgain) {
  ChangeLead lead;
  EXPECT_EQ(lead.After(40000, 300), kSlack);
  lead.Reset();
  EXPECT_EQ(lead.After(100, 300), kCycles);
}

}  // namespace
