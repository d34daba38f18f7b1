// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// White, pink and brown noise: each a fixed loop of 96000 samples from its own
// seed, the same at every sample rate and on every build.
#include <cstddef>
#include <cstdint>
#include <span>

namespace synth {

constexpr std::size_t kNoiseLoopSamples = 96000;

// The program's linear congruential generator, passed explicitly.
struct RandomState {
  std::uint32_t RandomSeed = 0;
};

// One step: seed <- seed * 134775813 + 1 (mod 2^32); returns (seed * range) >> 32.
// Precondition: range > 0.
std::uint32_t RandomBelow(RandomState& state, std::int32_t range);

constexpr std::uint32_t kWhiteNoiseSeed = 2;
constexpr std::uint32_t kPinkNoiseSeed = 38;
constexpr std::uint32_t kBrownNoiseSeed = 42;

// Each fills every sample of out (normally kNoiseLoopSamples of them).
void FillWhiteNoise(std::span<std::int16_t> out);
void FillPinkNoise(std::span<std::int16_t> out);
void FillBrownNoise(std::span<std::int16_t> out);

}  // namespace synth
