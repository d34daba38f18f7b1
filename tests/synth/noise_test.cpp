// SPDX-License-Identifier: GPL-3.0-or-later
#include "synth/core/noise.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

namespace {

using Samples = std::vector<std::int16_t>;
using Filler = void (*)(std::span<std::int16_t>);

// A filler takes only the span, with no seed or state, so whatever it needs to start from it must
// set up itself.
Samples Build(Filler fill) {
  Samples out(synth::kNoiseLoopSamples);
  fill(out);
  return out;
}

// The states expected after the first, second and third call, starting from seed.
struct SeedCase {
  std::uint32_t seed;
  std::array<std::uint32_t, 3> states;
};

class RandomBelowSequence : public ::testing::TestWithParam<SeedCase> {};

// Each call first steps the state, then scales the new state to the range. Seed 2 steps to 2 *
// 134775813 + 1 = 269551627, and the upper half of 269551627 * 100000 is 6275. The product needs
// 64 bits, or its upper half would be lost.
TEST_P(RandomBelowSequence, StateRunsAndResultIsUpperHalfOfProduct) {
  synth::RandomState random{GetParam().seed};
  for (std::uint32_t expected : GetParam().states) {
    const std::uint32_t result = synth::RandomBelow(random, 100000);
    EXPECT_EQ(random.RandomSeed, expected);
    EXPECT_EQ(result, static_cast<std::uint32_t>((std::uint64_t{expected} * 100000) >> 32));
  }
}

INSTANTIATE_TEST_SUITE_P(NoiseSeeds, RandomBelowSequence,
                         ::testing::Values(SeedCase{2, {269551627u, 2966606904u, 2336949529u}},
                                           SeedCase{38, {826513599u, 2399958972u, 3604694701u}},
                                           SeedCase{42, {1365616851u, 3768653856u, 882243745u}}));

// The result is state * range / 2^32 rounded down, and the state is below 2^32, so it can't reach
// the range. With a range of 1 only 0 is left.
TEST(RandomBelow, StaysBelowRangeAtTheTopOfTheState) {
  synth::RandomState random{0xFFFFFFFFu};  // steps to 0xFFFFFFFF * 134775813 + 1
  for (int i = 0; i < 1000; ++i) EXPECT_LT(synth::RandomBelow(random, 3), 3u);
  synth::RandomState one{0};
  EXPECT_EQ(synth::RandomBelow(one, 1), 0u);
}

struct NoiseCase {
  const char* name;
  Filler fill;
  std::array<std::int16_t, 8> first;
  std::array<std::int16_t, 4> last;
  std::int16_t min;
  std::int16_t max;
};

class NoiseLoop : public ::testing::TestWithParam<NoiseCase> {};

// The minimum and maximum cover the whole loop, so they also catch a change between the pinned
// first eight and last four samples.
TEST_P(NoiseLoop, KnownStartEndAndBounds) {
  const NoiseCase& c = GetParam();
  const Samples s = Build(c.fill);
  EXPECT_TRUE(std::equal(c.first.begin(), c.first.end(), s.begin()));
  EXPECT_TRUE(std::equal(c.last.begin(), c.last.end(), s.end() - 4));
  const auto [lo, hi] = std::minmax_element(s.begin(), s.end());
  EXPECT_EQ(*lo, c.min);
  EXPECT_EQ(*hi, c.max);
}

// The two fills in between are run only for their side effects: a generator or filter state kept
// from one call to the next would change the second build.
TEST_P(NoiseLoop, RebuildIsIdenticalAfterAnotherKind) {
  const Samples first = Build(GetParam().fill);
  Build(synth::FillWhiteNoise);
  Build(synth::FillBrownNoise);
  EXPECT_EQ(Build(GetParam().fill), first);
}

// The name becomes part of the test's name, so it must be unique and hold only letters, digits or
// underscores.
INSTANTIATE_TEST_SUITE_P(
    Kinds, NoiseLoop,
    ::testing::Values(
        NoiseCase{"White", synth::FillWhiteNoise,
                  {-28655, 12498, 2891, -10273, -28156, 30521, -32447, 5418},
                  {28889, 1018, 29829, -6269}, -32768, 32767},
        NoiseCase{"Pink", synth::FillPinkNoise,
                  {-5566, -2043, 4493, 8809, 3648, -1491, -2601, -7249},
                  {-2916, 8199, -2222, 906}, -31614, 32311},
        NoiseCase{"Brown", synth::FillBrownNoise,
                  {-282, 309, -149, -683, -1431, -886, -526, -1304},
                  {622, 596, 177, -562}, -32533, 32481}),
    [](const auto& test) { return std::string(test.param.name); });

// The same filters carried entirely in doubles: the noise must not depend on
// the extended intermediates, so a port without 80-bit arithmetic agrees.
Samples PinkInDoubles() {
  constexpr double pole[6] = {0.997, 0.985, 0.95, 0.85, 0.62, 0.25};
  constexpr double gain[6] = {0.029591, 0.032534, 0.048056, 0.090579, 0.10899, 0.255784};
  synth::RandomState random{synth::kPinkNoiseSeed};
  double b[6] = {};
  Samples out(synth::kNoiseLoopSamples);
  for (auto& sample : out) {
    // The draw is made signed before the subtraction, as an unsigned one below 16000 would wrap. w
    // runs from -16000 to 15999.
    const double w = static_cast<std::int32_t>(synth::RandomBelow(random, 32000)) - 16000;
    // All six filters take the same w, so there is one draw a sample.
    for (int j = 0; j < 6; ++j) b[j] = pole[j] * b[j] + gain[j] * w;
    const double s = b[0] + b[1] + b[2] + b[3] + b[4] + b[5];
    sample = static_cast<std::int16_t>(std::lrint(s));
  }
  return out;
}

Samples BrownInDoubles() {
  synth::RandomState random{synth::kBrownNoiseSeed};
  double x = 0;
  Samples out(synth::kNoiseLoopSamples);
  for (auto& sample : out) {
    // The division by 64 is between integers and drops the fraction before the sum turns to
    // double: a draw of 0 gives -49885 / 64 = -779. Dividing by 64.0 would change the samples. x
    // carries on unrounded, and only the stored sample is rounded.
    x = 0.9995 * x + (static_cast<std::int32_t>(synth::RandomBelow(random, 100000)) - 49885) / 64;
    sample = static_cast<std::int16_t>(std::lrint(x));
  }
  return out;
}

// The comparison is exact over the whole loop, so one sample rounded the other way fails it.
TEST(NoiseArithmetic, DoublesGiveTheSameSamplesAsExtended) {
  EXPECT_EQ(Build(synth::FillPinkNoise), PinkInDoubles());
  EXPECT_EQ(Build(synth::FillBrownNoise), BrownInDoubles());
}

}  // namespace
