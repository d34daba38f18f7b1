// SPDX-License-Identifier: GPL-3.0-or-later
#include "synth/core/sine.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <vector>

namespace {

using Samples = std::vector<std::int16_t>;
using SineFiller = void (*)(std::span<std::int16_t>, std::int32_t, std::int32_t);

Samples OneSecond(SineFiller fill, std::int32_t frequency, std::int32_t rate) {
  Samples out(static_cast<std::size_t>(rate));
  fill(out, frequency, rate);
  return out;
}

Samples Head(const Samples& s, std::size_t n) { return Samples(s.begin(), s.begin() + n); }
Samples Tail(const Samples& s, std::size_t n) { return Samples(s.end() - n, s.end()); }

struct KnownSine {
  std::int32_t frequency;
  std::int32_t rate;
  Samples head;
  Samples tail;  // may be empty
};

class SineKnownSamples : public ::testing::TestWithParam<KnownSine> {};

TEST_P(SineKnownSamples, FastAndExtendedPathsGiveThem) {
  const KnownSine& c = GetParam();
  for (SineFiller fill : {&synth::FillSine, &synth::FillSineExtended}) {
    const Samples s = OneSecond(fill, c.frequency, c.rate);
    ASSERT_EQ(s.size(), static_cast<std::size_t>(c.rate));
    EXPECT_EQ(Head(s, c.head.size()), c.head);
    EXPECT_EQ(Tail(s, c.tail.size()), c.tail);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Table, SineKnownSamples,
    ::testing::Values(
        KnownSine{1000, 48000, {0, 4277, 8481, 12539, 16384, 19947, 23170, 25996}, {}},
        KnownSine{1000, 44100, {0, 4653, 9211, 13583}, {-13582, -9210, -4651}},
        KnownSine{20, 48000, {0, 86, 172, 257, 343, 429}, {}},
        KnownSine{1, 44100, {0, 5, 9, 14, 19, 23}, {}}));

TEST(Sine, ThousandHertzReachesFullScaleBothWays) {
  const Samples s = OneSecond(&synth::FillSine, 1000, 48000);
  EXPECT_EQ(*std::min_element(s.begin(), s.end()), -32767);
  EXPECT_EQ(*std::max_element(s.begin(), s.end()), 32767);
}

TEST(Sine, PhaseIncrementIsStoredAsFloat) {
  EXPECT_EQ(synth::SinePhaseIncrement(1000, 48000), 0.13089969754219055f);
  for (std::int32_t rate : {44100, 48000, 96000})
    EXPECT_EQ(synth::SinePhaseIncrement(rate / 2, rate), 3.1415927410125732f) << rate;
}

struct HalfRateCase {
  std::int32_t rate;
  std::int16_t bound;
};

class SineAtHalfRate : public ::testing::TestWithParam<HalfRateCase> {};

// The float increment is a little above pi: small samples of alternating sign
// that grow slowly to the bound.
TEST_P(SineAtHalfRate, AlternatesAndGrowsToTheBound) {
  const auto [rate, bound] = GetParam();
  const Samples s = OneSecond(&synth::FillSine, rate / 2, rate);
  EXPECT_EQ(Head(s, 3), (Samples{0, 0, 0}));
  const std::int16_t b = bound;
  EXPECT_EQ(Tail(s, 3), (Samples{static_cast<std::int16_t>(-b), b, static_cast<std::int16_t>(-b)}));
  const auto [lo, hi] = std::minmax_element(s.begin(), s.end());
  EXPECT_EQ(*lo, -bound);
  EXPECT_EQ(*hi, bound);
}

INSTANTIATE_TEST_SUITE_P(Table, SineAtHalfRate,
                         ::testing::Values(HalfRateCase{48000, 137}, HalfRateCase{44100, 126},
                                           HalfRateCase{96000, 275}));

TEST(Sine, WritesExactlyTheSpanItIsGiven) {
  constexpr std::int16_t kUntouched = 0x5A5A;
  Samples buffer(48000 + 8, kUntouched);
  synth::FillSine(std::span(buffer).first(48000), 1000, 48000);
  EXPECT_EQ(buffer[1], 4277);
  EXPECT_EQ(Tail(buffer, 8), Samples(8, kUntouched));
}

struct NearHalf {
  std::int32_t frequency;
  std::int32_t rate;
  std::size_t index;
  std::int16_t value;
};

class SineNearAHalf : public ::testing::TestWithParam<NearHalf> {};

// The scaled sines that come closest to a half over every frequency at every
// rate: 7334.49999999999098 and -13536.50000000024859 in extended, the first
// within the fast path's error bound of the half.  The fast path leaves both
// to its extended recomputation.
TEST_P(SineNearAHalf, FastPathRoundsLikeTheExtendedValue) {
  const auto [frequency, rate, index, value] = GetParam();
  EXPECT_EQ(OneSecond(&synth::FillSine, frequency, rate)[index], value);
  EXPECT_EQ(OneSecond(&synth::FillSineExtended, frequency, rate)[index], value);
}

INSTANTIATE_TEST_SUITE_P(Table, SineNearAHalf,
                         ::testing::Values(NearHalf{32306, 96000, 71884, 7334},
                                           NearHalf{14407, 44100, 26204, -13537}));

// The fast path must be bit-exact with one sinl a sample.  Frequencies: all
// small ones, a stride through the range, the top ones, and every whole
// fraction of the rate (where phases fall on simple multiples of pi and
// scaled values sit near halves, e.g. sin(pi/6) * 32767 = 16383.5).
struct RateSweep {
  std::int32_t rate;
  std::int32_t stride;
};

std::set<std::int32_t> SweepFrequencies(RateSweep sweep) {
  const std::int32_t top = sweep.rate / 2;
  std::set<std::int32_t> f;
  for (std::int32_t i = 1; i <= 64; ++i) f.insert(i);
  for (std::int32_t i = 65; i <= top; i += sweep.stride) f.insert(i);
  for (std::int32_t i = top - 63; i <= top; ++i) f.insert(i);
  for (std::int32_t d = 2; d <= 64; ++d)
    if (sweep.rate % d == 0) f.insert(sweep.rate / d);
  return f;
}

class SineFastPath : public ::testing::TestWithParam<RateSweep> {};

TEST_P(SineFastPath, EqualsTheExtendedPath) {
  const std::int32_t rate = GetParam().rate;
  for (std::int32_t f : SweepFrequencies(GetParam())) {
    const Samples fast = OneSecond(&synth::FillSine, f, rate);
    const Samples plain = OneSecond(&synth::FillSineExtended, f, rate);
    const auto diff = std::mismatch(fast.begin(), fast.end(), plain.begin());
    ASSERT_TRUE(diff.first == fast.end())
        << f << " Hz at " << rate << " Hz: sample " << (diff.first - fast.begin()) << " is "
        << *diff.first << ", extended " << *diff.second;
  }
}

INSTANTIATE_TEST_SUITE_P(Rates, SineFastPath,
                         ::testing::Values(RateSweep{44100, 181}, RateSweep{48000, 199},
                                           RateSweep{96000, 397}));

}  // namespace
