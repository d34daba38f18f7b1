// SPDX-License-Identifier: GPL-3.0-or-later
#include "controls/scales/frequency_scale.h"

#include <algorithm>
#include <cmath>

namespace {
// ln 10, the extended value nearest to it.
constexpr long double kLn10 = 2.302585092994045684017991454684364208L;
}  // namespace

// Equal slider steps multiply the frequency by equal factors: in 20..20000, position 500 gives x =
// 1.5 and 20 * 10^1.5 = 632.46, so 632. Both limits must be positive.
std::int32_t SliderToFrequency(std::int32_t position, std::int32_t freqMin, std::int32_t freqMax) {
  const long double ratio = static_cast<long double>(freqMax) / freqMin;
  const double x = static_cast<double>(std::log10(ratio) * position / kSliderMax);
  const double y = static_cast<double>(freqMin * std::exp(static_cast<long double>(x) * kLn10));
  return static_cast<std::int32_t>(std::nearbyint(y));
}

std::int32_t FrequencyToSlider(std::int32_t frequency, std::int32_t freqMin, std::int32_t freqMax) {
  const long double b = std::log10(static_cast<long double>(frequency) / freqMin);
  // Zero when the limits are equal, so callers must keep freqMin below freqMax.
  const long double d = std::log10(static_cast<long double>(freqMax) / freqMin);
  const double q = static_cast<double>(b / d);
  const long double position = std::nearbyint(static_cast<long double>(kSliderMax) * q);
  // A frequency below freqMin has a negative logarithm and lands on 0.
  return static_cast<std::int32_t>(std::clamp<long double>(position, 0, kSliderMax));
}
