// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What the player needs of the image it loops: a 44-byte WAV header followed
// by the samples, readable on the sound server's thread while the program
// rewrites it.  The memory behind it must not move while a player loops it.
#include <cstddef>
#include <cstdint>
#include <span>

class LoopImage {
public:
  // Total size in bytes, header included.
  virtual std::size_t Size() const = 0;
  // Copies min(dst.size(), Size() - offset) bytes from offset; returns that
  // count.  Safe on any thread while another writes.
  virtual std::size_t CopyOut(std::size_t offset, std::span<std::uint8_t> dst) const = 0;

protected:
  ~LoopImage() = default;
};
