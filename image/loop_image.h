// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What the player needs of the image it loops: a 44-byte WAV header followed
// by the samples, readable on the sound server's thread while the program
// rewrites it.  The memory behind it must not move while a player loops it.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>

class LoopImage {
public:
  // Total size in bytes, header included.
  virtual std::size_t Size() const = 0;
  // Copies min(dst.size(), Size() - offset) bytes from offset; returns that
  // count.  Safe on any thread while another writes.
  virtual std::size_t CopyOut(std::size_t offset, std::span<std::uint8_t> dst) const = 0;

  // The samples a player may read where they lie instead of copying them:
  // those that are final now, from the first one, and a share in the image
  // that keeps them there, unmoved and unchanged, for as long as it is held.
  // No owner: the image is rewritten in place, and a player copies it.
  struct FinalSamples {
    std::shared_ptr<const void> owner;
    std::span<const std::int16_t> samples;
  };
  virtual FinalSamples SamplesInPlace() const { return {}; }

protected:
  ~LoopImage() = default;
};
