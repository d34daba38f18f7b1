// SPDX-License-Identifier: GPL-3.0-or-later
#include "synth/core/dual_sine.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <ostream>
#include <vector>

namespace {

using Samples = std::vector<std::int16_t>;

struct DualSine {
  std::int32_t f1;
  std::int32_t f2;
  std::int32_t k;
  std::int32_t rate;
};

std::ostream& operator<<(std::ostream& os, const DualSine& d) {
  return os << d.f1 << " Hz and " << d.f2 << " Hz at " << d.k << ":1, " << d.rate << " Hz";
}

using DualFiller = void (*)(std::span<std::int16_t>, std::int32_t, std::int32_t, std::int32_t,
                            std::int32_t);

Samples OneSecond(DualFiller fill, DualSine d) {
  Samples out(static_cast<std::size_t>(d.rate));
  fill(out, d.f1, d.f2, d.k, d.rate);
  return out;
}

constexpr DualSine kStartValues{60, 7000, 4, 48000};

// s = sin(((f * 2pi) * c) / rate) * 32767 in extended, stored as float.
float ScaledSine(std::int32_t f, std::size_t c, std::int32_t rate) {
  constexpr long double kTwoPi = 6.283185307179586476925286766559L;
  const long double phase = ((f * kTwoPi) * static_cast<long double>(c)) / rate;
  return static_cast<float>(sinl(phase) * 32767.0f);
}

TEST(DualSine, StartValuesGiveTheKnownSamples) {
  const Samples s = OneSecond(&synth::FillDualSine, kStartValues);
  ASSERT_EQ(s.size(), 48000u);
  EXPECT_EQ(Samples(s.begin(), s.begin() + 10),
            (Samples{0, 5405, 6742, 3125, -2453, -5468, -3399, 2296, 7321, 7906}));
  EXPECT_EQ(s[81], 9520);  // the weighted mean lands exactly on 9519.5: ties go to even
  const auto [lo, hi] = std::minmax_element(s.begin(), s.end());
  EXPECT_EQ(*lo, -32754);
  EXPECT_EQ(*hi, 32754);
}

struct TieSample {
  std::int32_t rate;
  std::size_t index;
  std::int16_t value;
};

class DualSineNineToOne : public ::testing::TestWithParam<TieSample> {};

// At 9:1 these samples hang on an exact float tie in 9 * s1 + s2 that the
// sign of a tiny 7000 Hz sine decides (its phase lies near a multiple of pi):
// a sine of the phase rounded to double, or a double 2pi, moves each by one.
TEST_P(DualSineNineToOne, SampleOnAFloatTie) {
  const auto [rate, index, value] = GetParam();
  const Samples s = OneSecond(&synth::FillDualSine, {60, 7000, 9, rate});
  EXPECT_EQ(s[index], value);
}

INSTANTIATE_TEST_SUITE_P(
    Table, DualSineNineToOne,
    ::testing::Values(TieSample{48000, 1104, 20188}, TieSample{48000, 1296, -20187},
                      TieSample{48000, 2304, -20187}, TieSample{48000, 2496, 20188},
                      TieSample{48000, 3696, -20187}, TieSample{48000, 4896, 20188},
                      TieSample{96000, 2208, 20188}, TieSample{96000, 4992, 20188}));

// With k = 1 each sample is round_even(float(float(s1 + s2) / 2)); the float
// rounding of the sum decides samples that the exact mean of s1 and s2 would
// round the other way.
TEST(DualSine, EqualWeightsGiveTheMeanOfTheFloatSines) {
  const Samples s = OneSecond(&synth::FillDualSine, {60, 7000, 1, 48000});
  int offByOneFromExactMean = 0;
  for (std::size_t c = 0; c < s.size(); ++c) {
    const float s1 = ScaledSine(60, c, 48000);
    const float s2 = ScaledSine(7000, c, 48000);
    const float sum = static_cast<float>(static_cast<long double>(s1) + s2);
    const float mean = static_cast<float>(static_cast<long double>(sum) / 2);
    ASSERT_EQ(s[c], std::lrint(mean)) << "sample " << c;
    const long exact = std::lrintl((static_cast<long double>(s1) + s2) / 2);
    if (exact != s[c]) {
      ++offByOneFromExactMean;
      EXPECT_EQ(std::abs(exact - s[c]), 1) << "sample " << c;
    }
  }
  EXPECT_GT(offByOneFromExactMean, 0);
}

class DualSineFastPath : public ::testing::TestWithParam<DualSine> {};

TEST_P(DualSineFastPath, EqualsTheExtendedPath) {
  const Samples fast = OneSecond(&synth::FillDualSine, GetParam());
  const Samples plain = OneSecond(&synth::FillDualSineExtended, GetParam());
  const auto diff = std::mismatch(fast.begin(), fast.end(), plain.begin());
  ASSERT_TRUE(diff.first == fast.end()) << "sample " << (diff.first - fast.begin()) << " is "
                                        << *diff.first << ", extended " << *diff.second;
}

std::vector<DualSine> FastPathCases() {
  std::vector<DualSine> cases;
  for (std::int32_t rate : {44100, 48000, 96000}) {
    const std::int32_t top = rate / 2;
    // Every weight with the start frequencies: at k = 9 a 7000 Hz phase near a
    // multiple of pi decides an exact float tie in k * s1 + s2.
    for (std::int32_t k = 1; k <= 9; ++k) cases.push_back({60, 7000, k, rate});
    for (DualSine d : {DualSine{1, top, 4, rate}, DualSine{top, 1, 9, rate},
                       DualSine{top, top, 1, rate}, DualSine{1, 1, 2, rate},
                       DualSine{rate / 4, rate / 12, 3, rate}, DualSine{rate / 6, rate / 8, 5, rate},
                       DualSine{1000, 1001, 1, rate}, DualSine{top - 1, 997, 7, rate}})
      cases.push_back(d);
  }
  return cases;
}

INSTANTIATE_TEST_SUITE_P(Table, DualSineFastPath, ::testing::ValuesIn(FastPathCases()));

struct FrequencyCase {
  std::int32_t frequency;
  std::int32_t rate;
  bool allowed;
};

class DualSineFrequencyRule : public ::testing::TestWithParam<FrequencyCase> {};

TEST_P(DualSineFrequencyRule, OneHertzToHalfTheRate) {
  const FrequencyCase& c = GetParam();
  EXPECT_EQ(synth::DualSineFrequencyAllowed(c.frequency, c.rate), c.allowed)
      << c.frequency << " Hz at " << c.rate << " Hz";
}

INSTANTIATE_TEST_SUITE_P(
    Table, DualSineFrequencyRule,
    ::testing::Values(FrequencyCase{1, 48000, true}, FrequencyCase{24000, 48000, true},
                      FrequencyCase{24001, 48000, false}, FrequencyCase{22050, 44100, true},
                      FrequencyCase{22051, 44100, false}, FrequencyCase{48000, 96000, true},
                      FrequencyCase{48001, 96000, false}, FrequencyCase{0, 48000, false},
                      FrequencyCase{-1, 48000, false}));

}  // namespace
