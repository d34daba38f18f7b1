// SPDX-License-Identifier: GPL-3.0-or-later
#include "image/sweep_image.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <fstream>
#include <semaphore>
#include <thread>
#include <vector>

#include "format/wav_layout.h"
#include "tests/support/resident_memory.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

// Every sample tells its place, so that one written in the wrong place shows.
std::int16_t Marked(std::size_t n) { return static_cast<std::int16_t>(n * 7 + 3); }

void FillMarked(std::span<std::int16_t> out, std::size_t first) {
  for (std::size_t k = 0; k < out.size(); ++k) out[k] = Marked(first + k);
}

std::int16_t SampleAt(const Bytes& image, std::size_t n) {
  return static_cast<std::int16_t>(wav::ReadLe16(image, wav::kHeaderSize + 2 * n));
}

// The samples in bytes (an image's first bytes) are the marked ones.
void ExpectMarked(const Bytes& bytes, std::size_t count) {
  for (std::size_t n = 0; n < count; ++n) ASSERT_EQ(SampleAt(bytes, n), Marked(n)) << "sample " << n;
}

struct Lengths {
  std::uint32_t rate;
  std::size_t samples;
};

class SweepImageLengths : public ::testing::TestWithParam<Lengths> {};

// The header announces the sweep's own loop, not the other signals' image's
// one second; before any piece is built only the header is there to copy.
TEST_P(SweepImageLengths, HeaderCarriesTheLoopsOwnLengths) {
  const auto [rate, samples] = GetParam();
  const auto image = SweepImage::Create(rate, samples, FillMarked);
  ASSERT_NE(image, nullptr);
  const std::size_t size = wav::kHeaderSize + 2 * samples;
  EXPECT_EQ(image->Size(), size);
  EXPECT_EQ(image->LoopSamples(), samples);
  EXPECT_EQ(image->ReadySamples(), 0u);
  Bytes bytes(size);
  EXPECT_EQ(image->CopyOut(0, bytes), wav::kHeaderSize);
  const wav::Header header = wav::MakeHeader(1, rate, static_cast<std::uint32_t>(2 * samples));
  EXPECT_EQ(Bytes(bytes.begin(), bytes.begin() + wav::kHeaderSize), Bytes(header.begin(), header.end()));
  EXPECT_EQ(wav::ReadLe32(bytes, wav::kDataLength), 2 * samples);
  EXPECT_EQ(wav::ReadLe32(bytes, wav::kRiffSize), 2 * samples + 36);

  image->BuildAll();
  EXPECT_TRUE(image->Complete());
  EXPECT_EQ(image->CopyOut(0, bytes), size);
  ExpectMarked(bytes, samples);
  EXPECT_EQ(image->CopyOut(size - 3, bytes), 3u);
  EXPECT_EQ(image->CopyOut(size, bytes), 0u);
}

INSTANTIATE_TEST_SUITE_P(Table, SweepImageLengths,
                         ::testing::Values(Lengths{44100, 44100}, Lengths{48000, 480000},
                                           Lengths{96000, SweepImage::kMaxSamples},
                                           Lengths{48000, 3 * SweepImage::kPieceSamples + 1}));

TEST(SweepImage, RefusesWhatItCannotHold) {
  EXPECT_EQ(SweepImage::Create(48000, 0, FillMarked), nullptr);
  EXPECT_EQ(SweepImage::Create(96000, SweepImage::kMaxSamples + 1, FillMarked), nullptr);
  EXPECT_EQ(SweepImage::Create(48000, 48000, nullptr), nullptr);
  EXPECT_EQ(SweepImage::Create(48000, 48000, FillMarked, 0), nullptr);
}

// Piece 1 finished while piece 0 is still being built: nothing is ready, for
// a reader must never get a gap; once piece 0 is done both are.
TEST(SweepImage, ReadyCountCoversPiecesDoneWithoutAGap) {
  constexpr std::size_t kPiece = 100;
  std::binary_semaphore firstBegun{0}, firstMayEnd{0};
  const auto image = SweepImage::Create(
      48000, 48000,
      [&](std::span<std::int16_t> out, std::size_t first) {
        if (first == 0) {
          firstBegun.release();
          firstMayEnd.acquire();
        }
        FillMarked(out, first);
      },
      kPiece);
  ASSERT_NE(image, nullptr);
  std::thread slow([&] { image->BuildNextPiece(); });
  firstBegun.acquire();
  EXPECT_TRUE(image->BuildNextPiece());
  EXPECT_EQ(image->ReadySamples(), 0u);
  Bytes bytes(wav::kHeaderSize + 2 * kPiece);
  EXPECT_EQ(image->CopyOut(0, bytes), wav::kHeaderSize);
  firstMayEnd.release();
  slow.join();
  EXPECT_EQ(image->ReadySamples(), 2 * kPiece);
  EXPECT_EQ(image->CopyOut(0, bytes), bytes.size());
  ExpectMarked(bytes, kPiece);
}

// Two threads build while a third reads as a player would: every copy holds
// the ready part whole and right, the ready count never goes back, and the
// finished image is the whole loop.
TEST(SweepImage, ReadersSeeOnlyFinalSamplesWhileTwoThreadsBuild) {
  constexpr std::size_t kSamples = 300001;
  const auto image = SweepImage::Create(96000, kSamples, FillMarked, 997);
  ASSERT_NE(image, nullptr);
  std::thread first([&] { image->BuildAll(); });
  std::thread second([&] { image->BuildAll(); });
  Bytes bytes(image->Size());
  std::size_t lastReady = 0;
  bool complete = false;
  while (!complete) {
    complete = image->Complete();
    const std::size_t ready = image->ReadySamples();
    ASSERT_GE(ready, lastReady);
    const std::size_t copied = image->CopyOut(0, bytes);
    ASSERT_GE(copied, wav::kHeaderSize + 2 * ready);
    ExpectMarked(bytes, (copied - wav::kHeaderSize) / 2);
    lastReady = ready;
  }
  first.join();
  second.join();
  EXPECT_EQ(image->CopyOut(0, bytes), bytes.size());
  ExpectMarked(bytes, kSamples);
}

TEST(SweepImage, AnAbandonedBuildBeginsNoFurtherPiece) {
  const auto image = SweepImage::Create(48000, 48000, FillMarked, 1000);
  ASSERT_NE(image, nullptr);
  EXPECT_TRUE(image->BuildNextPiece());
  EXPECT_TRUE(image->BuildNextPiece());
  image->Abandon();
  EXPECT_FALSE(image->BuildNextPiece());
  image->BuildAll();
  EXPECT_EQ(image->ReadySamples(), 2000u);
  EXPECT_FALSE(image->Complete());
}

// The largest sweep takes its 11.5 MB while it lives and gives them back to
// the system when dropped, also when one was dropped before (where the heap
// would keep a freed block of this size for later).
TEST(SweepImage, ItsMemoryGoesBackWhenDropped) {
  constexpr std::size_t kBytes = 2 * SweepImage::kMaxSamples;
  for (int round = 0; round < 2; ++round) {
    const std::size_t before = ResidentBytes();
    auto image = SweepImage::Create(96000, SweepImage::kMaxSamples, FillMarked);
    ASSERT_NE(image, nullptr);
    image->BuildAll();
    EXPECT_GE(ResidentBytes(), before + kBytes - kBytes / 20) << "round " << round;
    image.reset();
    EXPECT_LE(ResidentBytes(), before + kBytes / 20) << "round " << round;
  }
}

}  // namespace
