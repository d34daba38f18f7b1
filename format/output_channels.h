// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Which output channels carry the mono loop: every channel (a mono stream or
// file, as the image holds it, which the server plays on every channel), or
// one channel of a stereo pair (front left, front right) with the loop's
// samples unchanged there and digital silence on the other.  The loop itself
// stays mono.  Pure: the player, the window's save and kvintala-render all
// use it.
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

enum class OutputChannels { Both, Left, Right };

// Channels of the stream or file that carries the loop on `channels`: 1 or 2.
constexpr std::uint8_t ChannelCount(OutputChannels channels) { return channels == OutputChannels::Both ? 1 : 2; }

// Spreads mono samples over stream frames: `frames` holds
// mono.size() * ChannelCount(channels) samples.
void SpreadOverChannels(std::span<const std::int16_t> mono, OutputChannels channels,
                        std::span<std::int16_t> frames);

namespace wav {

// Spreads 16-bit little-endian mono samples over stereo frames (left first):
// each sample, byte for byte, on the chosen side and zero on the other.
// Precondition: side is Left or Right, mono.size() is even and
// stereo.size() == 2 * mono.size().
constexpr void SpreadToOneChannel(std::span<const std::uint8_t> mono, OutputChannels side,
                                  std::span<std::uint8_t> stereo) {
  const std::size_t heard = side == OutputChannels::Left ? 0 : 2;
  const std::size_t silent = 2 - heard;
  for (std::size_t sample = 0; sample + 1 < mono.size(); sample += 2) {
    const std::size_t frame = 2 * sample;
    stereo[frame + heard] = mono[sample];
    stereo[frame + heard + 1] = mono[sample + 1];
    stereo[frame + silent] = 0;
    stereo[frame + silent + 1] = 0;
  }
}

// The WAV file that carries a mono file's loop on `channels`: for Both the
// mono file itself; for Left or Right a stereo file of the same rate, the
// samples byte for byte on that side and zeros on the other.  The one way
// kvintala-render and the window's save make it, so both write the same bytes.
// Precondition: monoFile is a 44-byte header of one channel followed by the
// data length it announces.
std::vector<std::uint8_t> WavFileOnChannel(std::span<const std::uint8_t> monoFile, OutputChannels channels);

}  // namespace wav
