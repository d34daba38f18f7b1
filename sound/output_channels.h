// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Which output channels carry the loop.  Both: a mono stream, which the
// server plays on every channel.  Left or right: a two-channel stream (front
// left, front right) with the loop's samples unchanged on the chosen channel
// and digital silence on the other; the loop itself stays mono.
#include <cstddef>
#include <cstdint>
#include <span>

enum class OutputChannels { Both, Left, Right };

// Channels of the stream that plays `channels`: 1 or 2.
std::uint8_t StreamChannelCount(OutputChannels channels);

// Spreads mono samples over stream frames: `frames` holds
// mono.size() * StreamChannelCount(channels) samples.
void SpreadOverChannels(std::span<const std::int16_t> mono, OutputChannels channels,
                        std::span<std::int16_t> frames);
