// SPDX-License-Identifier: GPL-3.0-or-later
#include "image/sweep_image.h"

#include <sys/mman.h>

#include <algorithm>
#include <cstring>
#include <vector>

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

std::size_t SweepImage::CopyOut(std::size_t offset, std::span<std::uint8_t> dst) const {
  const std::size_t readyBytes = wav::kHeaderSize + 2 * ReadySamples();
  if (offset >= readyBytes) return 0;
  const std::size_t n = std::min(dst.size(), readyBytes - offset);
  std::memcpy(dst.data(), bytes_ + offset, n);
  return n;
}

bool SweepImage::BuildNextPiece() {
  if (abandoned_.load(std::memory_order_relaxed)) return false;
  const std::size_t piece = nextPiece_.fetch_add(1, std::memory_order_relaxed);
  if (piece >= pieces_) return false;
  const std::size_t first = piece * pieceSamples_;
  std::vector<std::int16_t> samples(std::min(pieceSamples_, samples_ - first));
  fill_(samples, first);
  const std::span<std::uint8_t> out(bytes_ + wav::kHeaderSize + 2 * first, 2 * samples.size());
  for (std::size_t i = 0; i < samples.size(); ++i)
    wav::WriteLe16(out, 2 * i, static_cast<std::uint16_t>(samples[i]));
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
