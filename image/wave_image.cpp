// SPDX-License-Identifier: GPL-3.0-or-later
#include "image/wave_image.h"

#include <algorithm>
#include <cstring>

// Keeps a WAV file in one fixed block that is written at a moving position and read by offset.
// Writes copy under the lock and then advance the position, which the lock does not cover, so
// seeking and writing belong to one thread while others read. The free functions patch header
// fields through the same Seek and Write calls, and so move the position too.
WaveImage::WaveImage() : bytes_(std::make_unique<std::array<std::uint8_t, kSize>>()) {
  bytes_->fill(0);  // unwritten samples play as silence, not as leftover memory
}

void WaveImage::Seek(std::size_t position) { position_ = std::min(position, kSize); }

bool WaveImage::WriteAt(const std::uint8_t* src, std::size_t n) {
  // The position never exceeds kSize, so the subtraction cannot wrap, as position_ + n could.
  if (n > kSize - position_) return false;
  {
    std::lock_guard guard(lock_);
    std::memcpy(bytes_->data() + position_, src, n);
  }
  position_ += n;
  return true;
}

bool WaveImage::Write16(std::uint16_t value) {
  std::array<std::uint8_t, 2> b{};
  wav::WriteLe16(b, 0, value);
  return WriteAt(b.data(), b.size());
}

bool WaveImage::Write32(std::uint32_t value) {
  std::array<std::uint8_t, 4> b{};
  wav::WriteLe32(b, 0, value);
  return WriteAt(b.data(), b.size());
}

bool WaveImage::WriteBytes(std::span<const std::uint8_t> bytes) {
  return WriteAt(bytes.data(), bytes.size());
}

bool WaveImage::WriteSamples(std::span<const std::int16_t> samples) {
  const std::size_t n = samples.size() * 2;
  if (n > kSize - position_) return false;
  {
    // Held over the whole block, so a reader never copies it half rewritten.
    std::lock_guard guard(lock_);
    const std::span<std::uint8_t> out(bytes_->data() + position_, n);
    for (std::size_t i = 0; i < samples.size(); ++i)
      wav::WriteLe16(out, 2 * i, static_cast<std::uint16_t>(samples[i]));
  }
  position_ += n;
  return true;
}

std::uint16_t WaveImage::Read16(std::size_t offset) const {
  if (offset > kSize - 2) return 0;
  std::lock_guard guard(lock_);
  return wav::ReadLe16(*bytes_, offset);
}

std::uint32_t WaveImage::Read32(std::size_t offset) const {
  if (offset > kSize - 4) return 0;
  std::lock_guard guard(lock_);
  return wav::ReadLe32(*bytes_, offset);
}

std::int16_t WaveImage::Sample(std::size_t index) const {
  // Checked before doubling, which could wrap for a huge index; the last sample, 95999, lies at
  // byte 192042.
  if (index >= kMaxDataLength / 2) return 0;
  // Read16 takes the lock; taking it here as well would deadlock.
  return static_cast<std::int16_t>(Read16(kHeaderSize + 2 * index));
}

std::size_t WaveImage::CopyOut(std::size_t offset, std::span<std::uint8_t> dst) const {
  if (offset >= kSize) return 0;
  const std::size_t n = std::min(dst.size(), kSize - offset);
  std::lock_guard guard(lock_);
  std::memcpy(dst.data(), bytes_->data() + offset, n);
  return n;
}

void SetDataLength(WaveImage& image, std::uint32_t dataLength) {
  image.Seek(wav::kDataLength);
  image.Write32(dataLength);
  image.Seek(wav::kRiffSize);
  image.Write32(dataLength + wav::kRiffSizeOverData);
}

// One channel of 16 bits: two bytes a frame.
void WriteRateFields(WaveImage& image, std::uint32_t sampleRate) {
  image.Seek(wav::kSampleRate);
  image.Write32(sampleRate);
  image.Seek(wav::kByteRate);
  image.Write32(2 * sampleRate);
}

void WriteHeaderTemplate(WaveImage& image) {
  // Ends at byte 44, so samples can be written next without a Seek.
  image.Seek(0);
  image.WriteBytes(WavHeaderTemplate);
}
