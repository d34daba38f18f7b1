// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The one in-memory WAV image: a 44-byte RIFF/WAVE header followed by 16-bit
// mono samples.  Its block never moves while it exists and no write can pass
// its last byte, so the player may hold its address for as long as it lives.
#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <span>

#include "format/wav_layout.h"
#include "image/loop_image.h"

class WaveImage final : public LoopImage {
public:
  static constexpr std::size_t kSize = 192044;      // header + 96000 samples
  static constexpr std::size_t kHeaderSize = wav::kHeaderSize;
  static constexpr std::size_t kMaxDataLength = kSize - kHeaderSize;

  WaveImage();  // zero-filled, position 0
  WaveImage(const WaveImage&) = delete;
  WaveImage& operator=(const WaveImage&) = delete;

  // Absolute positioning; a position past the end is held at the end, where
  // every write is refused.
  void Seek(std::size_t position);
  std::size_t Position() const { return position_; }

  // Little-endian writes at the position, which advances.  A write that would
  // pass the last byte writes nothing and returns false.
  bool Write16(std::uint16_t value);
  bool Write32(std::uint32_t value);
  bool WriteBytes(std::span<const std::uint8_t> bytes);
  bool WriteSamples(std::span<const std::int16_t> samples);

  // Readers on any thread: every access to the bytes is under one lock, so the
  // player may copy samples while a generator rewrites them.
  std::uint16_t Read16(std::size_t offset) const;
  std::uint32_t Read32(std::size_t offset) const;
  std::int16_t Sample(std::size_t index) const;  // sample index from byte 44
  // Copies min(dst.size(), kSize - offset) bytes from offset; returns that count.
  std::size_t CopyOut(std::size_t offset, std::span<std::uint8_t> dst) const override;
  std::size_t Size() const override { return kSize; }

  // Address of byte 0 ("RIFF"); stable for the image's whole life.
  const std::uint8_t* Data() const { return bytes_->data(); }

private:
  bool WriteAt(const std::uint8_t* src, std::size_t n);

  std::unique_ptr<std::array<std::uint8_t, kSize>> bytes_;
  std::size_t position_ = 0;
  mutable std::mutex lock_;
};

// 48000 Hz, 16-bit mono, one second of data.
inline constexpr wav::Header WavHeaderTemplate = wav::MakeHeader(1, 48000, 96000);

// Writes the data length at byte 40 and data length + 36 at byte 4; leaves the
// position at byte 8.
void SetDataLength(WaveImage& image, std::uint32_t dataLength);
// Writes the sample rate at byte 24 and twice it (the byte rate) at byte 28.
void WriteRateFields(WaveImage& image, std::uint32_t sampleRate);
// Byte 0..43 ← the template.
void WriteHeaderTemplate(WaveImage& image);
