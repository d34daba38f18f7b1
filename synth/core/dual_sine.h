// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// One second of k * sine(f1) + sine(f2), scaled by 1 / (k + 1).
#include <cstdint>
#include <span>

namespace synth {

constexpr std::int32_t kMinDualSineRatio = 1;
constexpr std::int32_t kMaxDualSineRatio = 9;

// A frequency of the dual sine lies within 1 .. sampleRate / 2.
constexpr std::int32_t kMinDualSineFrequency = 1;
constexpr std::int32_t MaxDualSineFrequency(std::int32_t sampleRate) { return sampleRate / 2; }
constexpr bool DualSineFrequencyAllowed(std::int32_t frequency, std::int32_t sampleRate) {
  return frequency >= kMinDualSineFrequency && frequency <= MaxDualSineFrequency(sampleRate);
}

// Precondition: both frequencies allowed as above, 1 <= k <= 9.  Fills every sample of out.
void FillDualSine(std::span<std::int16_t> out, std::int32_t f1, std::int32_t f2,
                  std::int32_t k, std::int32_t sampleRate);

// The plain extended-precision path (two sinl a sample); FillDualSine gives the
// same samples, faster.
void FillDualSineExtended(std::span<std::int16_t> out, std::int32_t f1, std::int32_t f2,
                          std::int32_t k, std::int32_t sampleRate);

}  // namespace synth
