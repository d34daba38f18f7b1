// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The 44-byte RIFF/WAVE header of the sound image: where each field lies and
// how a field is read and written (little endian).  The image's writer, the
// player's reader and the tests all go through this one description.
#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

namespace wav {

inline constexpr std::size_t kHeaderSize = 44;

// Byte offsets of the fields.
inline constexpr std::size_t kRiffTag = 0;          // "RIFF"
inline constexpr std::size_t kRiffSize = 4;         // 32 bits: data length + 36
inline constexpr std::size_t kWaveTag = 8;          // "WAVE"
inline constexpr std::size_t kFmtTag = 12;          // "fmt "
inline constexpr std::size_t kFmtSize = 16;         // 32 bits: 16
inline constexpr std::size_t kFormatTag = 20;       // 16 bits: 1, PCM
inline constexpr std::size_t kChannels = 22;        // 16 bits
inline constexpr std::size_t kSampleRate = 24;      // 32 bits
inline constexpr std::size_t kByteRate = 28;        // 32 bits: rate * block align
inline constexpr std::size_t kBlockAlign = 32;      // 16 bits: bytes a frame
inline constexpr std::size_t kBitsPerSample = 34;   // 16 bits
inline constexpr std::size_t kDataTag = 36;         // "data"
inline constexpr std::size_t kDataLength = 40;      // 32 bits: bytes of samples

// What the RIFF size counts besides the samples: the header from byte 8 on.
inline constexpr std::uint32_t kRiffSizeOverData = kHeaderSize - 8;
inline constexpr std::uint32_t kFmtChunkSize = 16;
inline constexpr std::uint16_t kPcmFormat = 1;
inline constexpr std::uint16_t kSampleBits = 16;

using Header = std::array<std::uint8_t, kHeaderSize>;

constexpr std::uint16_t ReadLe16(std::span<const std::uint8_t> bytes, std::size_t at) {
  return static_cast<std::uint16_t>(bytes[at] | (bytes[at + 1] << 8));
}

constexpr std::uint32_t ReadLe32(std::span<const std::uint8_t> bytes, std::size_t at) {
  return ReadLe16(bytes, at) | (std::uint32_t{ReadLe16(bytes, at + 2)} << 16);
}

constexpr void WriteLe16(std::span<std::uint8_t> bytes, std::size_t at, std::uint16_t value) {
  bytes[at] = static_cast<std::uint8_t>(value);
  bytes[at + 1] = static_cast<std::uint8_t>(value >> 8);
}

constexpr void WriteLe32(std::span<std::uint8_t> bytes, std::size_t at, std::uint32_t value) {
  WriteLe16(bytes, at, static_cast<std::uint16_t>(value));
  WriteLe16(bytes, at + 2, static_cast<std::uint16_t>(value >> 16));
}

constexpr void WriteTag(std::span<std::uint8_t> bytes, std::size_t at, const char (&tag)[5]) {
  for (std::size_t i = 0; i < 4; ++i) bytes[at + i] = static_cast<std::uint8_t>(tag[i]);
}

constexpr bool HasTag(std::span<const std::uint8_t> bytes, std::size_t at, const char (&tag)[5]) {
  for (std::size_t i = 0; i < 4; ++i)
    if (bytes[at + i] != static_cast<std::uint8_t>(tag[i])) return false;
  return true;
}

// A complete header of 16-bit PCM.
constexpr Header MakeHeader(std::uint16_t channels, std::uint32_t sampleRate, std::uint32_t dataLength) {
  const auto blockAlign = static_cast<std::uint16_t>(channels * kSampleBits / 8);
  Header h{};
  WriteTag(h, kRiffTag, "RIFF");
  WriteLe32(h, kRiffSize, dataLength + kRiffSizeOverData);
  WriteTag(h, kWaveTag, "WAVE");
  WriteTag(h, kFmtTag, "fmt ");
  WriteLe32(h, kFmtSize, kFmtChunkSize);
  WriteLe16(h, kFormatTag, kPcmFormat);
  WriteLe16(h, kChannels, channels);
  WriteLe32(h, kSampleRate, sampleRate);
  WriteLe32(h, kByteRate, sampleRate * blockAlign);
  WriteLe16(h, kBlockAlign, blockAlign);
  WriteLe16(h, kBitsPerSample, kSampleBits);
  WriteTag(h, kDataTag, "data");
  WriteLe32(h, kDataLength, dataLength);
  return h;
}

}  // namespace wav
