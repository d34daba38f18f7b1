// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The sweep's own image, beside the one of the other signals: a 44-byte
// RIFF/WAVE header carrying the sweep's own lengths, then its 16-bit mono
// samples, up to 5,760,000 of them (60 s at 96000 Hz, 11.5 MB).
//
// It is built in pieces, in order of their place in the loop, by one thread
// or several at once, while readers may already read the part that is ready:
// the samples below ReadySamples() are final and never written again, and
// that count only grows.  Its memory is mapped for it alone, never moves while
// it exists, and goes back to the system when it is destroyed.  Whoever builds
// or reads it holds it by shared_ptr (the player too: it reads the samples in
// place, SamplesInPlace); the window drops it when another signal plays and
// an unfinished build ends after its current piece (Abandon).
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <span>

#include "image/loop_image.h"

class SweepImage final : public LoopImage, public std::enable_shared_from_this<SweepImage> {
public:
  // Writes samples first .. first + out.size() - 1 of the loop into out.
  // Called on the building threads, for each piece once.
  using PieceFiller = std::function<void(std::span<std::int16_t> out, std::size_t first)>;

  static constexpr std::size_t kMaxSamples = 5760000;
  // About 1 ms of the generator's work: small enough that a window building
  // on its own thread stays responsive, large enough to cost nothing extra.
  static constexpr std::size_t kPieceSamples = 16384;

  // A header and no sample ready; nothing for a loop of no samples or of more
  // than kMaxSamples, or when the system refuses the memory.
  static std::shared_ptr<SweepImage> Create(std::uint32_t sampleRate, std::size_t samples, PieceFiller fill,
                                            std::size_t pieceSamples = kPieceSamples);
  ~SweepImage();
  SweepImage(const SweepImage&) = delete;
  SweepImage& operator=(const SweepImage&) = delete;

  // The whole image, header included, as the header announces it.
  std::size_t Size() const override { return size_; }
  // Copies from offset what is ready of min(dst.size(), Size() - offset)
  // bytes (the header always is) and returns that count: less than asked
  // while the samples asked for are still being built.
  std::size_t CopyOut(std::size_t offset, std::span<std::uint8_t> dst) const override;
  // The samples ready now, and a share in this image.
  FinalSamples SamplesInPlace() const override;

  std::size_t LoopSamples() const { return samples_; }
  // Samples 0 .. ReadySamples() - 1 are final.
  std::size_t ReadySamples() const { return ready_.load(std::memory_order_acquire); }
  bool Complete() const { return ReadySamples() == samples_; }

  // Builds the first piece no one has taken yet; false when none is left or
  // the build was abandoned.  Any number of threads may call it at once.
  bool BuildNextPiece();
  // BuildNextPiece until it returns false.
  void BuildAll();
  // No piece is begun after this; a piece already begun is finished.
  void Abandon() { abandoned_.store(true, std::memory_order_relaxed); }

  // Address of byte 0 ("RIFF"); stable for the image's whole life.  Bytes
  // past 44 + 2 * ReadySamples() may be written at any moment.
  const std::uint8_t* Data() const { return bytes_; }

private:
  SweepImage(std::uint8_t* bytes, std::uint32_t sampleRate, std::size_t samples, PieceFiller fill,
             std::size_t pieceSamples);
  void AdvanceReady();
  std::int16_t* Samples();

  std::uint8_t* const bytes_;
  const std::size_t size_;
  const std::size_t samples_;
  const std::size_t pieceSamples_;
  const std::size_t pieces_;
  const PieceFiller fill_;
  std::unique_ptr<std::atomic<bool>[]> pieceDone_;
  std::atomic<std::size_t> nextPiece_{0};
  std::atomic<bool> abandoned_{false};
  std::mutex advance_;
  std::size_t readyPieces_ = 0;  // under advance_
  std::atomic<std::size_t> ready_{0};
};
