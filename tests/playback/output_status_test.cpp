// SPDX-License-Identifier: GPL-3.0-or-later
// Whether the loop reaches a device, from what the server said of the stream
// and of its device, without a server.
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "sound/model/output_status.h"

namespace {

struct StatusCase {
  const char* name;
  StreamFacts facts;
  OutputStatus expected;
};

void PrintTo(const StatusCase& c, std::ostream* os) { *os << c.name; }

// A ready stream on a known, running device.
constexpr StreamFacts Playing() {
  StreamFacts facts;
  facts.streamReady = facts.onDevice = facts.deviceKnown = true;
  return facts;
}

template <typename Change>
constexpr StreamFacts PlayingBut(Change change) {
  StreamFacts facts = Playing();
  change(facts);
  return facts;
}

const StatusCase kCases[] = {
    {"Playing", Playing(), OutputStatus::Playing},
    {"NothingPlays", StreamFacts{}, OutputStatus::Idle},
    {"ServerLost", PlayingBut([](StreamFacts& f) { f.serverLost = true; }), OutputStatus::NoServer},
    {"LastStreamRefused",
     [] {
       StreamFacts f;
       f.fault = OutputStatus::StreamRefused;
       return f;
     }(),
     OutputStatus::StreamRefused},
    {"OnNoDevice", PlayingBut([](StreamFacts& f) { f.onDevice = false; }), OutputStatus::NoDevice},
    {"DeviceBeingAsked", PlayingBut([](StreamFacts& f) { f.deviceKnown = false; }), OutputStatus::Idle},
    {"OnThePlaceholder", PlayingBut([](StreamFacts& f) { f.placeholderDevice = true; }), OutputStatus::NoDevice},
    {"StreamFlaggedSuspended", PlayingBut([](StreamFacts& f) { f.streamSuspended = true; }),
     OutputStatus::DeviceSuspended},
    // PipeWire's pulse server may leave the stream's flag unset.
    {"DeviceSuspendedOnly", PlayingBut([](StreamFacts& f) { f.deviceSuspended = true; }),
     OutputStatus::DeviceSuspended},
    {"BothSuspended",
     PlayingBut([](StreamFacts& f) {
       f.streamSuspended = true;
       f.deviceSuspended = true;
     }),
     OutputStatus::DeviceSuspended},
    // What the server last said of a stream that is no longer ready counts no more.
    {"SuspendedButNotReady",
     [] {
       StreamFacts f = Playing();
       f.streamReady = false;
       f.deviceSuspended = true;
       return f;
     }(),
     OutputStatus::Idle},
};

class OutputStatusTable : public ::testing::TestWithParam<StatusCase> {};

TEST_P(OutputStatusTable, FollowsTheServersWord) {
  EXPECT_EQ(StatusFrom(GetParam().facts), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Facts, OutputStatusTable, ::testing::ValuesIn(kCases),
                         [](const auto& param) { return std::string(param.param.name); });

}  // namespace
