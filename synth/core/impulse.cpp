// SPDX-License-Identifier: GPL-3.0-or-later
#include "synth/core/impulse.h"

#include <algorithm>
#include <cmath>

namespace synth {

namespace {

// Extended values nearest to 20 pi and 3 pi / 2.  Both x and sin x must be
// extended: in doubles, sin x a quarter into the pulse lands about 2.4e-16
// below 0 and the half-peak sample 16384 (exactly 16383.5 before rounding)
// becomes 16383.
constexpr long double kTwentyPi = 62.8318530717958647692528676655900576839L;
constexpr long double kThreeHalvesPi = 4.71238898038468985769396507491925432630L;

// The pulse is peak * (1 - cos(2 pi i / L)) / 2, written as a sine shifted by
// 3 pi / 2 so that it starts at 0.
std::int16_t PulseSample(std::int32_t i, std::int32_t peak, std::int32_t sampleRate) {
  const long double x = (i * kTwentyPi) / sampleRate + kThreeHalvesPi;
  const double v = static_cast<double>(((std::sin(x) + 1.0L) * peak) / 2.0L);
  return static_cast<std::int16_t>(std::lrint(v));  // ties to even
}

}  // namespace

std::int32_t ImpulsePulseLength(std::int32_t sampleRate) { return sampleRate / 10; }

std::int32_t ImpulseSilenceLength(std::int32_t sampleRate) { return 2 * sampleRate / 5; }

void FillImpulse(std::span<std::int16_t> out, std::int32_t peak, std::int32_t sampleRate) {
  const std::int32_t pulseLength = ImpulsePulseLength(sampleRate);
  for (std::int32_t i = 0; i < pulseLength; ++i) {
    out[static_cast<std::size_t>(i)] = PulseSample(i, peak, sampleRate);
  }
  std::fill(out.begin() + pulseLength, out.end(), std::int16_t{0});
}

}  // namespace synth
