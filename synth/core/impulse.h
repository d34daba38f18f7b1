// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Half a second holding one raised-cosine pulse of a tenth of a second, then
// silence: looped, two pulses a second.
#include <cstdint>
#include <span>

namespace synth {

constexpr std::int32_t kPositivePeak = 32767;
constexpr std::int32_t kNegativePeak = -32768;

std::int32_t ImpulsePulseLength(std::int32_t sampleRate);    // sampleRate / 10
std::int32_t ImpulseSilenceLength(std::int32_t sampleRate);  // 2 * sampleRate / 5

// Precondition: out.size() == sampleRate / 2, peak is 32767 or -32768.
void FillImpulse(std::span<std::int16_t> out, std::int32_t peak, std::int32_t sampleRate);

}  // namespace synth
