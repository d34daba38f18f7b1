// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Reads the 44-byte RIFF/WAVE header that starts the sound image: the format
// the player opens its stream with and the extent of the loop.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

#include "format/wav_layout.h"

inline constexpr std::size_t kWavHeaderSize = wav::kHeaderSize;

struct WavLoopFormat {
  std::uint32_t sampleRate = 0;
  std::uint8_t channels = 0;
  std::uint32_t dataLength = 0;  // bytes from byte 44; whole frames, never 0

  friend bool operator==(const WavLoopFormat&, const WavLoopFormat&) = default;
};

// The header must read "RIFF" .. "WAVE", a 16-byte "fmt " chunk of 16-bit PCM
// and a "data" chunk at byte 36.  The data length is clipped to
// maxDataLength and to whole frames.  Anything else, or nothing left to
// play, gives no format.
std::optional<WavLoopFormat> ParseWavHeader(std::span<const std::uint8_t, kWavHeaderSize> header,
                                            std::size_t maxDataLength);
