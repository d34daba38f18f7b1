// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// One second of a full-scale sine at a whole number of hertz.
#include <cstdint>
#include <span>

namespace synth {

constexpr std::int32_t kFullScale = 32767;

// Fills out[k] = round_even(sinl(k * inc) * 32767) for every k of out, where
// inc = (frequency * 2pi) / sampleRate in extended precision, stored as float.
// Precondition: 1 <= frequency <= sampleRate / 2, sampleRate in {44100, 48000,
// 96000}; out usually holds sampleRate samples.
void FillSine(std::span<std::int16_t> out, std::int32_t frequency, std::int32_t sampleRate);

// The plain extended-precision path (one sinl a sample); FillSine gives the
// same samples, faster.
void FillSineExtended(std::span<std::int16_t> out, std::int32_t frequency, std::int32_t sampleRate);

// The phase increment as the generator stores it (32-bit float).
float SinePhaseIncrement(std::int32_t frequency, std::int32_t sampleRate);

}  // namespace synth
