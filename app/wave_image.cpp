/*
 * Keeps a WAV file of fixed capacity in memory, written through a moving position and read back at
 * explicit offsets. Writes are all or nothing and move the position only on success, while reads
 * leave it alone. One mutex guards the bytes but not the position, so seeking and writing belong
 * to one thread. The header template goes in first, since writing it again would undo the rate and
 * length fields set afterwards.
 */
#include "app/wave_image.h"

#include <algorithm>
#include <cstring>

const std::array<std::uint8_t, WaveImage::kHeaderSize> WavHeaderTemplate = {
    0x52, 0x49, 0x46, 0x46, 0x24, 0x77, 0x01, 0x00, 0x57, 0x41, 0x56, 0x45,
    0x66, 0x6D, 0x74, 0x20, 0x10, 0x00, 0x00, 0x00, 0x01, 0x00, 0x01, 0x00,
    0x80, 0xBB, 0x00, 0x00, 0x00, 0x77, 0x01, 0x00, 0x02, 0x00, 0x10, 0x00,
    0x64, 0x61, 0x74, 0x61, 0x00, 0x77, 0x01, 0x00};

WaveImage::WaveImage() : bytes_(std::make_unique<std::array<std::uint8_t, kSize>>()) {
  bytes_->fill(0);  // unwritten samples play as silence, not as leftover memory
}

// Clamping keeps position_ at or below kSize, so the kSize - position_ in the write checks cannot
// wrap.
void WaveImage::Seek(std::size_t position) { position_ = std::min(position, kSize); }

bool WaveImage::WriteAt(const std::uint8_t* src, std::size_t n) {
  if (n > kSize - position_) return false;
  {
    std::lock_guard guard(lock_);
    std::memcpy(bytes_->data() + position_, src, n);
  }
  position_ += n;
  return true;
}

bool WaveImage::Write16(std::uint16_t value) {
  const std::uint8_t b[2] = {std::uint8_t(value), std::uint8_t(value >> 8)};
  return WriteAt(b, 2);
}

bool WaveImage::Write32(std::uint32_t value) {
  const std::uint8_t b[4] = {std::uint8_t(value), std::uint8_t(value >> 8),
                             std::uint8_t(value >> 16), std::uint8_t(value >> 24)};
  return WriteAt(b, 4);
}

bool WaveImage::WriteBytes(std::span<const std::uint8_t> bytes) {
  return WriteAt(bytes.data(), bytes.size());
}

bool WaveImage::WriteSamples(std::span<const std::int16_t> samples) {
  const std::size_t n = samples.size() * 2;
  // Checked for the whole span before the loop, so a refused write leaves no partial samples.
  if (n > kSize - position_) return false;
  {
    std::lock_guard guard(lock_);
    std::uint8_t* out = bytes_->data() + position_;
    for (std::int16_t s : samples) {
      // Made unsigned to split the two's complement bits low byte first: -2 is 0xFFFE, stored as
      // FE FF.
      const auto u = static_cast<std::uint16_t>(s);
      *out++ = std::uint8_t(u);
      *out++ = std::uint8_t(u >> 8);
    }
  }
  position_ += n;
  return true;
}

std::uint16_t WaveImage::Read16(std::size_t offset) const {
  // Subtracting from kSize, not adding to offset, keeps a huge offset from wrapping past the
  // check.
  if (offset > kSize - 2) return 0;
  std::lock_guard guard(lock_);
  const std::uint8_t* p = bytes_->data() + offset;
  return std::uint16_t(p[0] | (p[1] << 8));
}

std::uint32_t WaveImage::Read32(std::size_t offset) const {
  if (offset > kSize - 4) return 0;
  std::lock_guard guard(lock_);
  const std::uint8_t* p = bytes_->data() + offset;
  // Each byte is widened before its shift, as a top byte of 0x80 or more would overflow a signed
  // int.
  return std::uint32_t(p[0]) | (std::uint32_t(p[1]) << 8) | (std::uint32_t(p[2]) << 16) |
         (std::uint32_t(p[3]) << 24);
}

std::int16_t WaveImage::Sample(std::size_t index) const {
  // The bound also keeps 2 * index from overflowing.
  if (index >= kMaxDataLength / 2) return 0;
  return static_cast<std::int16_t>(Read16(kHeaderSize + 2 * index));
}

std::size_t WaveImage::CopyOut(std::size_t offset, std::span<std::uint8_t> dst) const {
  if (offset >= kSize) return 0;
  // Near the end fewer bytes are copied, and the rest of dst stays untouched.
  const std::size_t n = std::min(dst.size(), kSize - offset);
  std::lock_guard guard(lock_);
  std::memcpy(dst.data(), bytes_->data() + offset, n);
  return n;
}

void SetDataLength(WaveImage& image, std::uint32_t dataLength) {
  image.Seek(40);
  image.Write32(dataLength);
  image.Seek(4);
  // The size at offset 4 leaves out the first 8 of the 44 header bytes: 96000 data bytes give
  // 96036. The position ends at 8, so seek before writing samples.
  image.Write32(dataLength + 36);
}

void WriteRateFields(WaveImage& image, std::uint32_t sampleRate) {
  image.Seek(24);
  image.Write32(sampleRate);
  image.Seek(28);
  // Bytes per second, at two bytes per sample on one channel: 48000 gives 96000.
  image.Write32(2 * sampleRate);
}

void WriteHeaderTemplate(WaveImage& image) {
  image.Seek(0);
  image.WriteBytes(WavHeaderTemplate);
}
