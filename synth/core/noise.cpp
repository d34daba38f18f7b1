// SPDX-License-Identifier: GPL-3.0-or-later
#include "synth/core/noise.h"

#include <array>
#include <cmath>

namespace synth {

namespace {

// The noise is written as the low 16 bits of the rounded value; with the fixed
// seeds it never leaves the 16-bit range, so this only fixes the wrap-around.
std::int16_t LowSixteenBits(long double value) {
  const long long rounded = std::llrintl(value);  // ties to even
  return static_cast<std::int16_t>(static_cast<std::uint16_t>(rounded & 0xFFFF));
}

struct PinkStage {
  long double pole;
  long double gain;
};

// Extended values nearest to the decimals; the pole of the last stage is
// exactly 0.25.
constexpr std::array<PinkStage, 6> kPinkStages{{
    {0.997L, 0.029591L},
    {0.985L, 0.032534L},
    {0.95L, 0.048056L},
    {0.85L, 0.090579L},
    {0.62L, 0.10899L},
    {0.25L, 0.255784L},
}};

constexpr long double kBrownLeak = 0.9995L;
// Below the middle of 0..99999, so the steps have a slightly positive mean.
constexpr std::int32_t kBrownStepOffset = 49885;
constexpr std::int32_t kBrownStepDivisor = 64;

}  // namespace

std::uint32_t RandomBelow(RandomState& state, std::int32_t range) {
  state.RandomSeed = state.RandomSeed * 134775813u + 1u;
  const std::uint64_t product =
      static_cast<std::uint64_t>(state.RandomSeed) * static_cast<std::uint32_t>(range);
  return static_cast<std::uint32_t>(product >> 32);
}

void FillWhiteNoise(std::span<std::int16_t> out) {
  RandomState random{kWhiteNoiseSeed};
  for (std::int16_t& sample : out) {
    sample = static_cast<std::int16_t>(static_cast<std::int32_t>(RandomBelow(random, 65536)) - 32768);
  }
}

void FillPinkNoise(std::span<std::int16_t> out) {
  RandomState random{kPinkNoiseSeed};
  std::array<double, kPinkStages.size()> state{};
  for (std::int16_t& sample : out) {
    const long double w = static_cast<std::int32_t>(RandomBelow(random, 32000)) - 16000;
    for (std::size_t j = 0; j < kPinkStages.size(); ++j) {
      state[j] = static_cast<double>(kPinkStages[j].pole * state[j] + kPinkStages[j].gain * w);
    }
    long double sum = state[0];
    for (std::size_t j = 1; j < state.size(); ++j) sum += state[j];
    sample = LowSixteenBits(static_cast<double>(sum));
  }
}

void FillBrownNoise(std::span<std::int16_t> out) {
  RandomState random{kBrownNoiseSeed};
  double x = 0.0;
  for (std::int16_t& sample : out) {
    // Integer division truncates toward zero, as the step requires.
    const std::int32_t step =
        (static_cast<std::int32_t>(RandomBelow(random, 100000)) - kBrownStepOffset) / kBrownStepDivisor;
    x = static_cast<double>(kBrownLeak * x + step);
    sample = LowSixteenBits(x);
  }
}

}  // namespace synth
