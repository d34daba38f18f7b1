// SPDX-License-Identifier: GPL-3.0-or-later
#include "synth/core/signals.h"

#include "synth/core/dual_sine.h"
#include "synth/core/impulse.h"
#include "synth/core/noise.h"
#include "synth/core/sine.h"
#include "synth/core/square.h"

#include <limits>

// Every generator computes in long double and its samples are exact only with
// the 64-bit mantissa of x87 extended precision: with a narrower long double
// the program would build and play other samples than it promises.
static_assert(std::numeric_limits<long double>::digits == 64,
              "the generators need long double with a 64-bit mantissa (x87 80-bit extended)");

namespace synth {
namespace {

// The sample rate plays no part here: the noise generators take none, so 96000 samples last two
// seconds at 48000 Hz and one at 96000 Hz. A kind outside the three cases would leave out
// untouched.
void FillNoise(std::span<std::int16_t> out, NoiseKind kind) {
  switch (kind) {
    case NoiseKind::White:
      FillWhiteNoise(out);
      break;
    case NoiseKind::Pink:
      FillPinkNoise(out);
      break;
    case NoiseKind::Brown:
      FillBrownNoise(out);
      break;
  }
}

}  // namespace

std::uint32_t SignalDataLength(const Signal& signal, std::int32_t sampleRate) {
  // Unsigned from the start, so that each lambda returns std::uint32_t: std::visit needs one
  // result type for all alternatives, hence the casts below too.
  const auto rate = static_cast<std::uint32_t>(sampleRate);
  // Two bytes a sample: at 44100 Hz the impulse's 22050 samples take 44100 bytes, which is the
  // rate itself. A sweep that CheckSweep refuses counts 0 samples and so gives length 0.
  return std::visit(
      Overloaded{
          [&](const SineSignal&) { return 2 * rate; },
          [&](const DualSineSignal&) { return 2 * rate; },
          [](const NoiseSignal&) { return static_cast<std::uint32_t>(2 * kNoiseLoopSamples); },
          [&](const ImpulseSignal&) { return rate; },
          [](const SquareSignal& s) { return static_cast<std::uint32_t>(2 * (s.positive + s.negative)); },
          [&](const SweepSignal& s) { return static_cast<std::uint32_t>(2 * SweepLoopSamples(s, sampleRate)); },
      },
      signal);
}

// Size out from SignalDataLength with the same signal and rate: FillImpulse and FillSquare work
// out from their arguments, not from out.size(), how many samples to write first. The sweep starts
// at sample 0, so a full-length out includes both fades.
void FillSignal(std::span<std::int16_t> out, const Signal& signal, std::int32_t sampleRate) {
  std::visit(Overloaded{
                 [&](const SineSignal& s) { FillSine(out, s.frequency, sampleRate); },
                 [&](const DualSineSignal& s) { FillDualSine(out, s.first, s.second, s.ratio, sampleRate); },
                 [&](const NoiseSignal& s) { FillNoise(out, s.kind); },
                 [&](const ImpulseSignal& s) { FillImpulse(out, s.peak, sampleRate); },
                 [&](const SquareSignal& s) { FillSquare(out, s.positive, s.negative); },
                 [&](const SweepSignal& s) { FillSweep(out, 0, s, sampleRate); },
             },
             signal);
}

}  // namespace synth
