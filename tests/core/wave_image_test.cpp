// SPDX-License-Identifier: GPL-3.0-or-later
#include "image/wave_image.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Checks a fixed-size WAV image held in memory: its header fields, its little-endian samples and
// the bounds of its writes and copies. The fixture writes the header template into a fresh image
// before a test body runs, so no test depends on another. Writes go through a cursor that Seek
// places and a successful write moves on, while reads name their own place and the tests use them
// to see what was stored. The samples start at byte 44, right after the header.
class WaveImageTest : public ::testing::Test {
protected:
  void SetUp() override { WriteHeaderTemplate(image); }
  WaveImage image;
};

// The header of one second of 16-bit mono at 48000 Hz, byte for byte, as any
// WAV reader expects it: this pins the field offsets as well as the template.
constexpr std::uint8_t kOneSecondAt48000[WaveImage::kHeaderSize] = {
    0x52, 0x49, 0x46, 0x46, 0x24, 0x77, 0x01, 0x00, 0x57, 0x41, 0x56, 0x45,
    0x66, 0x6D, 0x74, 0x20, 0x10, 0x00, 0x00, 0x00, 0x01, 0x00, 0x01, 0x00,
    0x80, 0xBB, 0x00, 0x00, 0x00, 0x77, 0x01, 0x00, 0x02, 0x00, 0x10, 0x00,
    0x64, 0x61, 0x74, 0x61, 0x00, 0x77, 0x01, 0x00};

TEST_F(WaveImageTest, TemplateDescribesOneSecondAt48000) {
  for (std::size_t i = 0; i < WaveImage::kHeaderSize; ++i)
    EXPECT_EQ(image.Data()[i], kOneSecondAt48000[i]) << "byte " << i;
  // The RIFF size counts what follows its own field, the data plus 36 of the 44 header bytes:
  // 96000 + 36 = 96036.
  EXPECT_EQ(image.Read32(wav::kRiffSize), 96036u);
  EXPECT_EQ(image.Read32(wav::kSampleRate), 48000u);
  EXPECT_EQ(image.Read32(wav::kByteRate), 96000u);
  EXPECT_EQ(image.Read32(wav::kDataLength), 96000u);
  EXPECT_EQ(image.Read16(wav::kChannels), 1u);
  EXPECT_EQ(image.Read16(wav::kBlockAlign), 2u);
  EXPECT_EQ(image.Read16(wav::kBitsPerSample), 16u);
}

TEST_F(WaveImageTest, StartsSilentPastTheHeader) {
  for (std::size_t i = WaveImage::kHeaderSize; i < WaveImage::kSize; ++i)
    ASSERT_EQ(image.Data()[i], 0) << "byte " << i;
}

TEST_F(WaveImageTest, SetDataLengthWritesBothSizeFieldsAndStopsAtByte8) {
  struct Case {
    std::uint32_t length, riff;
  };
  for (const Case c : {Case{192000, 192036}, Case{96000, 96036}, Case{4, 40}, Case{88200, 88236}}) {
    SetDataLength(image, c.length);
    EXPECT_EQ(image.Read32(wav::kDataLength), c.length);
    EXPECT_EQ(image.Read32(wav::kRiffSize), c.riff);
    // The RIFF size occupies bytes 4 to 7 and is written last, which leaves the cursor at 8. Code
    // that writes samples afterwards must seek to 44 first, or it overwrites the header.
    EXPECT_EQ(image.Position(), 8u);
  }
}

TEST_F(WaveImageTest, RateFieldsAtEveryRateLeaveTheFormatAlone) {
  const std::uint8_t expected[3][8] = {{0x44, 0xAC, 0, 0, 0x88, 0x58, 0x01, 0},
                                       {0x80, 0xBB, 0, 0, 0x00, 0x77, 0x01, 0},
                                       {0x00, 0x77, 0x01, 0, 0x00, 0xEE, 0x02, 0}};
  const std::uint32_t rates[3] = {44100, 48000, 96000};
  // The rates go into one image in turn, so a byte left over from the previous rate would show.
  // Each row holds the rate and then the byte rate, twice as large: 44100 is AC44 in hexadecimal
  // and 88200 is 15888, both stored low byte first.
  for (int r = 0; r < 3; ++r) {
    WriteRateFields(image, rates[r]);
    for (int i = 0; i < 8; ++i) EXPECT_EQ(image.Data()[wav::kSampleRate + i], expected[r][i]) << rates[r];
    EXPECT_EQ(image.Read16(wav::kChannels), 1u);
    EXPECT_EQ(image.Read16(wav::kBlockAlign), 2u);
    EXPECT_EQ(image.Read16(wav::kBitsPerSample), 16u);
  }
}

TEST_F(WaveImageTest, SamplesAreLittleEndianTwosComplement) {
  image.Seek(44);
  const std::int16_t samples[] = {0, 1, -1, 32767, -32768};
  ASSERT_TRUE(image.WriteSamples(samples));
  const std::uint8_t bytes[] = {0, 0, 1, 0, 0xFF, 0xFF, 0xFF, 0x7F, 0x00, 0x80};
  for (int i = 0; i < 10; ++i) EXPECT_EQ(image.Data()[44 + i], bytes[i]);
  // Sample takes an index counted from the end of the header, so sample 3 lies at bytes 50 and 51.
  EXPECT_EQ(image.Sample(3), 32767);
  EXPECT_EQ(image.Sample(4), -32768);
}

TEST_F(WaveImageTest, FullLengthSamplesEndOnTheLastByte) {
  // The address is kept to show that filling the image does not move its buffer.
  const std::uint8_t* address = image.Data();
  std::vector<std::int16_t> samples(96000, -32768);
  image.Seek(44);
  ASSERT_TRUE(image.WriteSamples(samples));
  // 44 + 2 * 96000 = 192044 bytes, room for exactly one second at 96000 Hz.
  EXPECT_EQ(image.Position(), WaveImage::kSize);
  EXPECT_EQ(image.Data()[WaveImage::kSize - 1], 0x80);
  EXPECT_EQ(image.Data(), address);
}

TEST_F(WaveImageTest, NoWritePassesTheLastByte) {
  // One sample too many refuses the whole block: nothing is stored and the cursor stays where it
  // was.
  std::vector<std::int16_t> tooMany(96001, 7);
  image.Seek(44);
  EXPECT_FALSE(image.WriteSamples(tooMany));
  EXPECT_EQ(image.Sample(0), 0) << "a refused write writes nothing";
  EXPECT_EQ(image.Position(), 44u);

  image.Seek(WaveImage::kSize - 2);
  EXPECT_TRUE(image.Write16(0x1234));
  EXPECT_FALSE(image.Write16(0x5678));
  // Three bytes remain, so a four-byte write must fail without storing a part; the last read of
  // this test would show such damage.
  image.Seek(WaveImage::kSize - 3);
  EXPECT_FALSE(image.Write32(1));
  // A seek beyond the end is held at the end, where even a two-byte write has no room.
  image.Seek(WaveImage::kSize + 1000);
  EXPECT_EQ(image.Position(), WaveImage::kSize);
  EXPECT_FALSE(image.Write16(1));
  EXPECT_EQ(image.Read16(WaveImage::kSize - 2), 0x1234);
}

TEST_F(WaveImageTest, CopyOutStopsAtTheEnd) {
  std::uint8_t buffer[8] = {};
  EXPECT_EQ(image.CopyOut(0, buffer), 8u);
  EXPECT_EQ(buffer[0], 'R');
  // The count returned is the smaller of the buffer's size and the bytes left, so a reader must
  // use it and not assume a full buffer; 0 means the end.
  EXPECT_EQ(image.CopyOut(WaveImage::kSize - 3, buffer), 3u);
  EXPECT_EQ(image.CopyOut(WaveImage::kSize, buffer), 0u);
}

}  // namespace
