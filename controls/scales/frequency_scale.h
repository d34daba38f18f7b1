// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The logarithmic frequency slider: positions 0..kSliderMax between fmin and fmax.
// The two directions are not inverse to each other (1000 Hz puts the slider at
// 566 of the start range, and position 566 gives 998 Hz): each is computed as
// the window always has, in extended precision with doubles where stored.
#include <cstdint>

constexpr std::int32_t kSliderMax = 1000;

// x = log10(fmax / fmin) * position / kSliderMax (stored as double);
// y = fmin * e^(x ln 10) (stored as double); rounded half to even.
std::int32_t SliderToFrequency(std::int32_t position, std::int32_t freqMin, std::int32_t freqMax);

// q = log10(f / fmin) / log10(fmax / fmin) (stored as double);
// kSliderMax * q rounded half to even, clamped to 0..kSliderMax as the slider does.
std::int32_t FrequencyToSlider(std::int32_t frequency, std::int32_t freqMin, std::int32_t freqMax);
