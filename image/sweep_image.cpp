// SPDX-License-Identifier: GPL-3.0-or-later
#include "image/sweep_image.h"

#include <sys/mman.h>

#include <algorithm>
#include <bit>
#include <cstring>

#include "format/wav_layout.h"

// A mapping of its own rather than the heap: the heap keeps a freed block of
// this size for later (past the first one, malloc's threshold for mapping
// grows to it), where an unmapped one is given back at once.
std::shared_ptr<SweepImage> SweepImage::Create(std::uint32_t sampleRate, std::size_t samples, PieceFiller fill,
                                               std::size_t pieceSamples) {
  if (samples == 0 || samples > kMaxSamples || pieceSamples == 0 || !fill) return nullptr;
  const std::size_t size = wav::kHeaderSize + 2 * samples;
  void* bytes = mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (bytes == MAP_FAILED) return nullptr;
  return std::shared_ptr<SweepImage>(
      new SweepImage(static_cast<std::uint8_t*>(bytes), sampleRate, samples, std::move(fill), pieceSamples));
}

SweepImage::SweepImage(std::uint8_t* bytes, std::uint32_t sampleRate, std::size_t samples, PieceFiller fill,
                       std::size_t pieceSamples)
    : bytes_(bytes),
      size_(wav::kHeaderSize + 2 * samples),
      samples_(samples),
      pieceSamples_(pieceSamples),
      pieces_((samples + pieceSamples - 1) / pieceSamples),
      fill_(std::move(fill)),
      pieceDone_(std::make_unique<std::atomic<bool>[]>(pieces_)) {
  const wav::Header header = wav::MakeHeader(1, sampleRate, static_cast<std::uint32_t>(2 * samples));
  std::memcpy(bytes_, header.data(), header.size());
}

SweepImage::~SweepImage() { munmap(bytes_, size_); }

// The generator writes straight into the image, without a copy or a buffer of
// its own (which a sanitizer's heap would keep after it is freed): the
// samples are 16-bit words at byte 44 of a page-aligned mapping, and the
// machine stores them little-endian, as WAV does.
static_assert(std::endian::native == std::endian::little, "the image holds WAV's little-endian samples as they are");

std::int16_t* SweepImage::Samples() { return reinterpret_cast<std::int16_t*>(bytes_ + wav::kHeaderSize); }

std::size_t SweepImage::CopyOut(std::size_t offset, std::span<std::uint8_t> dst) const {
  const std::size_t readyBytes = wav::kHeaderSize + 2 * ReadySamples();
  if (offset >= readyBytes) return 0;
  const std::size_t n = std::min(dst.size(), readyBytes - offset);
  std::memcpy(dst.data(), bytes_ + offset, n);
  return n;
}

LoopImage::FinalSamples SweepImage::SamplesInPlace() const {
  return {shared_from_this(), {reinterpret_cast<const std::int16_t*>(bytes_ + wav::kHeaderSize), ReadySamples()}};
}

bool SweepImage::BuildNextPiece() {
  if (abandoned_.load(std::memory_order_relaxed)) return false;
  const std::size_t piece = nextPiece_.fetch_add(1, std::memory_order_relaxed);
  if (piece >= pieces_) return false;
  const std::size_t first = piece * pieceSamples_;
  fill_({Samples() + first, std::min(pieceSamples_, samples_ - first)}, first);
  pieceDone_[piece].store(true, std::memory_order_release);
  AdvanceReady();
  return true;
}

// Pieces may finish out of order (two threads, one slower): the ready count
// moves over the pieces done without a gap from the first.
void SweepImage::AdvanceReady() {
  std::lock_guard guard(advance_);
  while (readyPieces_ < pieces_ && pieceDone_[readyPieces_].load(std::memory_order_acquire)) ++readyPieces_;
  ready_.store(std::min(readyPieces_ * pieceSamples_, samples_), std::memory_order_release);
}

void SweepImage::BuildAll() {
  while (BuildNextPiece()) {
  }
}
