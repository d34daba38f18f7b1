// SPDX-License-Identifier: GPL-3.0-or-later
// The player's frames for each channel choice: the loop's samples unchanged on
// the chosen channel, exact zeros on the other.
#include "format/output_channels.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

struct Spread {
  OutputChannels channels;
  std::vector<std::int16_t> frames;
};

class ChannelSpread : public testing::TestWithParam<Spread> {};

TEST_P(ChannelSpread, PutsTheLoopOnTheChosenChannelOnly) {
  const std::vector<std::int16_t> mono{1, -32768, 32767, 0, -5};
  std::vector<std::int16_t> frames(mono.size() * ChannelCount(GetParam().channels), 99);
  SpreadOverChannels(mono, GetParam().channels, frames);
  EXPECT_EQ(frames, GetParam().frames);
}

INSTANTIATE_TEST_SUITE_P(Channels, ChannelSpread,
                         testing::Values(Spread{OutputChannels::Both, {1, -32768, 32767, 0, -5}},
                                         Spread{OutputChannels::Left, {1, 0, -32768, 0, 32767, 0, 0, 0, -5, 0}},
                                         Spread{OutputChannels::Right, {0, 1, 0, -32768, 0, 32767, 0, 0, 0, -5}}));

}  // namespace
