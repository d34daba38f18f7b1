// SPDX-License-Identifier: GPL-3.0-or-later
#include "sound/output_channels.h"

#include <algorithm>

// Chooses one stream channel for both outputs or two for a single side, and fills interleaved
// frames to match.
std::uint8_t StreamChannelCount(OutputChannels channels) {
  return channels == OutputChannels::Both ? 1 : 2;
}

void SpreadOverChannels(std::span<const std::int16_t> mono, OutputChannels channels,
                        std::span<std::int16_t> frames) {
  if (channels == OutputChannels::Both) {
    std::copy(mono.begin(), mono.end(), frames.begin());
    return;
  }
  const std::size_t on = channels == OutputChannels::Left ? 0 : 1;
  for (std::size_t i = 0; i < mono.size(); ++i) {
    frames[2 * i + on] = mono[i];
    // For Right, `on` is 1: sample i lands at 2i + 1 and the zero at 2i.
    frames[2 * i + 1 - on] = 0;
  }
}
