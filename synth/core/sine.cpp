// SPDX-License-Identifier: GPL-3.0-or-later
#include "synth/core/sine.h"

#include <cmath>

#include "synth/core/sine_blocks.h"

namespace synth {
namespace {

// Bound on |fast value - extended value| of 32767 * sin(k * inc), with
// x = k * inc exact both in extended and in double (a 24-bit increment times
// an index below 2^29).  The fast value is the block sine of x times 32767 in
// double: 32767 * 7.8e-16 < 2.6e-11, plus 2^-39 for rounding the product.  The
// extended value is sinl(x) (a few ulps of extended, 2^-62 at most) times
// 32767, rounded to extended (2^-49 at most): below 2e-15 from 32767 * sin(x).
// Altogether below 3e-11; the margin leaves more than a factor of 30.
constexpr double kHalfwayMargin = 1e-9;

std::int16_t ExtendedSample(float inc, std::size_t k) {
  const long double phase = static_cast<long double>(k) * inc;
  return static_cast<std::int16_t>(lrintl(sinl(phase) * kFullScale));
}

// round_even(v) when v is too far from a half to be rounded otherwise by the
// extended value; else the extended sample.
std::int16_t RoundOrRecompute(double v, float inc, std::size_t k) {
  const double nearest = std::nearbyint(v);
  if (0.5 - std::fabs(v - nearest) < kHalfwayMargin) return ExtendedSample(inc, k);
  return static_cast<std::int16_t>(nearest);
}

}  // namespace

float SinePhaseIncrement(std::int32_t frequency, std::int32_t sampleRate) {
  const long double turn = static_cast<long double>(frequency) * detail::kTwoPi;
  return static_cast<float>(turn / static_cast<long double>(sampleRate));
}

void FillSineExtended(std::span<std::int16_t> out, std::int32_t frequency,
                      std::int32_t sampleRate) {
  const float inc = SinePhaseIncrement(frequency, sampleRate);
  for (std::size_t k = 0; k < out.size(); ++k) out[k] = ExtendedSample(inc, k);
}

void FillSine(std::span<std::int16_t> out, std::int32_t frequency, std::int32_t sampleRate) {
  const float inc = SinePhaseIncrement(frequency, sampleRate);
  // Block phase plus offset phase is exactly k * inc, so the block sine errs
  // only by its own rounding.
  const auto phase = [inc](std::size_t k) { return static_cast<long double>(k) * inc; };
  detail::ForEachBlockSine(out.size(), phase, [&](std::size_t k, double sine) {
    out[k] = RoundOrRecompute(sine * kFullScale, inc, k);
  });
}

}  // namespace synth
