// SPDX-License-Identifier: GPL-3.0-or-later
#include "synth/core/dual_sine.h"

#include <bit>
#include <cmath>
#include <vector>

#include "synth/core/sine_blocks.h"

namespace synth {
namespace {

constexpr float kAmplitude = 32767.0f;

// (f * 2pi), rounded to extended once, as every phase of that frequency uses it.
long double Turn(std::int32_t frequency) {
  return static_cast<long double>(frequency) * detail::kTwoPi;
}

// The phase of sample c, afresh from c: ((f * 2pi) * c) / sampleRate.
long double Phase(long double turn, std::size_t c, std::int32_t sampleRate) {
  return (turn * static_cast<long double>(c)) / static_cast<long double>(sampleRate);
}

float ExtendedScaledSine(long double turn, std::size_t c, std::int32_t sampleRate) {
  return static_cast<float>(sinl(Phase(turn, c, sampleRate)) * kAmplitude);
}

// k * s1 + s2 and its division by k + 1, each worked in extended and stored as
// float: the float roundings decide samples (often landing on a half).
std::int16_t MixedSample(float s1, float s2, std::int32_t k) {
  const float sum = static_cast<float>(static_cast<long double>(k) * s1 + s2);
  const float mean = static_cast<float>(static_cast<long double>(sum) / (k + 1));
  return static_cast<std::int16_t>(lrintl(mean));
}

// Bound on |fast value - extended value| of the scaled sine before its float
// rounding.  An extended phase carries two roundings (relative 2^-64 each), so
// it lies within phase * 2^-63 of (f * 2pi) * c / sampleRate taken exactly.  The
// block phase and the offset phase add up to that exact value and are off by
// as much again together, so the block sine's argument is within
// 2 * phase * 2^-63 of the sample's own extended phase (2.2e-14 rad for a full
// second at 96000 Hz).  Scaled by 32767, plus 1e-10 for the block sine's own
// 7.8e-16 * 32767 < 2.6e-11, the double product's 2^-39 and the extended side's
// sinl and product roundings (< 2e-15); the figure returned doubles the whole.
double FloatEdgeMargin(long double turn, std::size_t count, std::int32_t sampleRate) {
  const double maxPhase = static_cast<double>(Phase(turn, count, sampleRate));
  const double argumentError = 2.0 * maxPhase * 0x1p-63;
  return 2.0 * (kAmplitude * argumentError + 1e-10);
}

// The float nearest to v, when no float rounding edge lies within margin of
// the approximation d of v; otherwise false.
bool NarrowSafely(double d, double margin, float& narrowed) {
  const double magnitude = std::fabs(d);
  const float f = static_cast<float>(magnitude);
  if (f == 0.0f) return false;
  const auto bits = std::bit_cast<std::uint32_t>(f);
  const double below = std::bit_cast<float>(bits - 1);
  const double above = std::bit_cast<float>(bits + 1);
  if (magnitude - (f + below) / 2 <= margin || (f + above) / 2 - magnitude <= margin) return false;
  narrowed = std::copysign(f, static_cast<float>(d));
  return true;
}

std::vector<float> ScaledSines(std::size_t count, std::int32_t frequency,
                               std::int32_t sampleRate) {
  const long double turn = Turn(frequency);
  const double margin = FloatEdgeMargin(turn, count, sampleRate);
  std::vector<float> scaled(count);
  const auto phase = [&](std::size_t c) { return Phase(turn, c, sampleRate); };
  detail::ForEachBlockSine(count, phase, [&](std::size_t c, double sine) {
    if (!NarrowSafely(sine * kAmplitude, margin, scaled[c]))
      scaled[c] = ExtendedScaledSine(turn, c, sampleRate);
  });
  return scaled;
}

}  // namespace

void FillDualSine(std::span<std::int16_t> out, std::int32_t f1, std::int32_t f2,
                  std::int32_t k, std::int32_t sampleRate) {
  const std::vector<float> s1 = ScaledSines(out.size(), f1, sampleRate);
  const std::vector<float> s2 = ScaledSines(out.size(), f2, sampleRate);
  for (std::size_t c = 0; c < out.size(); ++c) out[c] = MixedSample(s1[c], s2[c], k);
}

void FillDualSineExtended(std::span<std::int16_t> out, std::int32_t f1, std::int32_t f2,
                          std::int32_t k, std::int32_t sampleRate) {
  const long double turn1 = Turn(f1);
  const long double turn2 = Turn(f2);
  for (std::size_t c = 0; c < out.size(); ++c) {
    const float s1 = ExtendedScaledSine(turn1, c, sampleRate);
    const float s2 = ExtendedScaledSine(turn2, c, sampleRate);
    out[c] = MixedSample(s1, s2, k);
  }
}

}  // namespace synth
