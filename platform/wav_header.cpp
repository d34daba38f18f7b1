/*
 * Turns the header of a 16-bit PCM WAV image into the rate, channel count and data length that the
 * player loops over, or into nothing when a field does not fit. Fields are put together byte by
 * byte at fixed offsets, so neither alignment nor the host's byte order matters.
 */
#include "platform/wav_header.h"

#include <algorithm>
#include <cstring>

#include <pulse/sample.h>

namespace {

std::uint32_t Le16(const std::uint8_t* p) { return std::uint32_t(p[0]) | (std::uint32_t(p[1]) << 8); }

std::uint32_t Le32(const std::uint8_t* p) { return Le16(p) | (Le16(p + 2) << 16); }

bool HasTag(const std::uint8_t* p, const char (&tag)[5]) { return std::memcmp(p, tag, 4) == 0; }

constexpr std::uint32_t kPcmFormatTag = 1;
constexpr std::uint32_t kBitsPerSample = 16;

}  // namespace

std::optional<WavLoopFormat> ParseWavHeader(std::span<const std::uint8_t, kWavHeaderSize> header,
                                            std::size_t maxDataLength) {
  const std::uint8_t* h = header.data();
  // A format block of exactly 16 bytes is what puts the "data" tag at offset 36.
  if (!HasTag(h, "RIFF") || !HasTag(h + 8, "WAVE") || !HasTag(h + 12, "fmt ") ||
      Le32(h + 16) != 16 || !HasTag(h + 36, "data"))
    return std::nullopt;
  if (Le16(h + 20) != kPcmFormatTag || Le16(h + 34) != kBitsPerSample) return std::nullopt;

  const std::uint32_t channels = Le16(h + 22);
  const std::uint32_t rate = Le32(h + 24);
  const pa_sample_spec sampleSpec{PA_SAMPLE_S16LE, rate, static_cast<std::uint8_t>(channels)};
  // The cast keeps eight bits, so 257 channels would look like 1; the full count is compared as
  // well.
  if (channels > PA_CHANNELS_MAX || !pa_sample_spec_valid(&sampleSpec)) return std::nullopt;

  const std::size_t frameSize = 2 * channels;
  // Cut to the limit, then to whole frames: 1003 stereo bytes become 1000.
  std::size_t length = std::min<std::size_t>(Le32(h + 40), maxDataLength);
  length -= length % frameSize;
  // FillFromLoop takes its offset modulo this length, so zero must not reach it.
  if (length == 0) return std::nullopt;
  return WavLoopFormat{rate, static_cast<std::uint8_t>(channels), static_cast<std::uint32_t>(length)};
}
