// SPDX-License-Identifier: GPL-3.0-or-later
#include "sound/wav_header.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include "image/wave_image.h"

namespace {

// Takes one valid header, alters it in a single place and checks what ParseWavHeader makes of it.
// A case gives an offset, a value and a width; Header writes that value into its own copy of the
// template, and the parsed result must equal the expected format, or nullopt for a refusal. Since
// the template stays as it was and a case changes one field, a failure points to that field.
struct HeaderCase {
  std::string name;
  std::size_t offset;  // where the template is changed
  std::uint32_t value;
  int width;           // bytes written at offset, little endian
  std::optional<WavLoopFormat> expected;
};

std::array<std::uint8_t, kWavHeaderSize> Header(const HeaderCase& c) {
  std::array<std::uint8_t, kWavHeaderSize> header{};
  std::copy(WavHeaderTemplate.begin(), WavHeaderTemplate.end(), header.begin());
  // The lowest byte goes first: 44100 is 0xAC44, so width 4 at offset 24 writes 44 AC 00 00. Width
  // 0 writes nothing, which is how the first case parses the template unchanged.
  for (int i = 0; i < c.width; ++i) header[c.offset + i] = std::uint8_t(c.value >> (8 * i));
  return header;
}

class WavHeaderTest : public ::testing::TestWithParam<HeaderCase> {};

TEST_P(WavHeaderTest, ReadsFormatAndExtent) {
  const HeaderCase& c = GetParam();
  // The second argument bounds the data length: a header claiming 0xFFFFFFFF bytes is expected
  // back as 192000.
  EXPECT_EQ(ParseWavHeader(Header(c), WaveImage::kMaxDataLength), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Header, WavHeaderTest,
    ::testing::Values(
        HeaderCase{"Template", 0, 0, 0, WavLoopFormat{48000, 1, 96000}},
        HeaderCase{"Rate44100", 24, 44100, 4, WavLoopFormat{44100, 1, 96000}},
        HeaderCase{"Rate96000", 24, 96000, 4, WavLoopFormat{96000, 1, 96000}},
        HeaderCase{"SquareOfTwoSamples", 40, 4, 4, WavLoopFormat{48000, 1, 4}},
        HeaderCase{"LargestData", 40, 192000, 4, WavLoopFormat{48000, 1, 192000}},
        HeaderCase{"DataPastImageIsClipped", 40, 0xFFFFFFFF, 4, WavLoopFormat{48000, 1, 192000}},
        HeaderCase{"HalfSampleDropped", 40, 7, 4, WavLoopFormat{48000, 1, 6}},
        HeaderCase{"Stereo", 22, 2, 2, WavLoopFormat{48000, 2, 96000}},
        HeaderCase{"NoData", 40, 0, 4, std::nullopt},
        HeaderCase{"OneByteOfData", 40, 1, 4, std::nullopt},
        HeaderCase{"NotRiff", 0, 0x46464972, 4, std::nullopt},
        HeaderCase{"NotWave", 8, 0x45564158, 4, std::nullopt},
        HeaderCase{"NoFmtChunk", 12, 0x4b4e554a, 4, std::nullopt},
        HeaderCase{"LongerFmtChunk", 16, 18, 4, std::nullopt},
        HeaderCase{"FloatFormat", 20, 3, 2, std::nullopt},
        HeaderCase{"ZeroChannels", 22, 0, 2, std::nullopt},
        HeaderCase{"TooManyChannels", 22, 64, 2, std::nullopt},
        HeaderCase{"ZeroRate", 24, 0, 4, std::nullopt},
        HeaderCase{"AbsurdRate", 24, 0x7FFFFFFF, 4, std::nullopt},
        HeaderCase{"EightBit", 34, 8, 2, std::nullopt},
        HeaderCase{"NoDataChunk", 36, 0x5453494c, 4, std::nullopt}),
    [](const auto& test) { return test.param.name; });

}  // namespace
