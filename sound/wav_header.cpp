// SPDX-License-Identifier: GPL-3.0-or-later
#include "sound/wav_header.h"

#include <algorithm>

#include <pulse/sample.h>

// Accepts only a header with the fixed chunk layout, 16-bit PCM and a sample format libpulse
// supports, and returns the rate, the channels and a data length cut to whole frames, or nothing.
std::optional<WavLoopFormat> ParseWavHeader(std::span<const std::uint8_t, kWavHeaderSize> header,
                                            std::size_t maxDataLength) {
  using namespace wav;
  const std::span<const std::uint8_t> h = header;
  if (!HasTag(h, kRiffTag, "RIFF") || !HasTag(h, kWaveTag, "WAVE") || !HasTag(h, kFmtTag, "fmt ") ||
      ReadLe32(h, kFmtSize) != kFmtChunkSize || !HasTag(h, kDataTag, "data"))
    return std::nullopt;
  if (ReadLe16(h, kFormatTag) != kPcmFormat || ReadLe16(h, kBitsPerSample) != kSampleBits) return std::nullopt;

  const std::uint32_t channels = ReadLe16(h, kChannels);
  const std::uint32_t rate = ReadLe32(h, kSampleRate);
  const pa_sample_spec sampleSpec{PA_SAMPLE_S16LE, rate, static_cast<std::uint8_t>(channels)};
  // Tests the count before narrowing, as 257 channels would pass as 1. Zero channels fail the
  // libpulse check, which keeps the frame size below from being zero.
  if (channels > PA_CHANNELS_MAX || !pa_sample_spec_valid(&sampleSpec)) return std::nullopt;

  const std::size_t frameSize = 2 * channels;
  std::size_t length = std::min<std::size_t>(ReadLe32(h, kDataLength), maxDataLength);
  // In stereo a frame is 4 bytes, so 1003 bytes become 1000, and 3 bytes become 0 and are refused.
  length -= length % frameSize;
  if (length == 0) return std::nullopt;
  return WavLoopFormat{rate, static_cast<std::uint8_t>(channels), static_cast<std::uint32_t>(length)};
}
