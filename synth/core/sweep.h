// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The sweep: a full-scale sine that glides from one whole frequency to another
// over a whole number of seconds, logarithmically or linearly, faded in and
// out over 5 ms at the loop's seam.  One loop is N = seconds * sampleRate
// samples; sample n depends on n alone, so any range of the loop may be built
// on its own (in pieces, on several threads) and gives the same samples.
//
// In extended precision, every operation rounded to nearest, ties to even,
// 2pi and pi the extended values nearest to them (as for the sine), with
// R the rate, D the seconds, fa and fb the frequencies, M = R div 200:
//   logarithmic: L = logl(fb / fa), K = ((2pi * fa) * D) / L,
//                phase(n) = K * (expl((L * n) / N) - 1)
//   linear:      phase(n) = 2pi * ((fa * n) / R + ((fb - fa) * (n * n)) / ((2 * N) * R)),
//                the integer products exact
//   envelope:    w(n) = (1 - cosl((pi * (n + 1)) / (M + 1))) / 2 for n < M,
//                w(N - 1 - n) for n >= N - M, 1 elsewhere
//   sample:      round_even((sinl(phase(n)) * 32767) * w(n))
// As for the sine, the rounding is the floating-point unit's own mode, to
// nearest, which nothing in the program changes (a thread inherits it).
#include <cstddef>
#include <cstdint>
#include <span>

namespace synth {

enum class SweepScale { Logarithmic, Linear };

struct SweepSignal {
  std::int32_t start;    // Hz
  std::int32_t end;      // Hz; lower than start for a downward sweep
  std::int32_t seconds;  // the loop's length
  SweepScale scale;
};

constexpr std::int32_t kMinSweepSeconds = 1;
constexpr std::int32_t kMaxSweepSeconds = 60;
constexpr std::int32_t kMinSweepFrequency = 1;
constexpr std::int32_t MaxSweepFrequency(std::int32_t sampleRate) { return sampleRate / 2; }

// What keeps a sweep from being built, the first found in this order.
enum class SweepCheck {
  Ok,
  SampleRate,       // not 44100, 48000 or 96000
  StartFrequency,   // outside 1 .. sampleRate / 2
  EndFrequency,     // outside 1 .. sampleRate / 2
  SameFrequencies,  // start == end: no sweep
  Duration,         // outside 1 .. 60 s
};

SweepCheck CheckSweep(const SweepSignal& sweep, std::int32_t sampleRate);

// N = seconds * sampleRate, 5,760,000 at most; 0 for a refused sweep.
std::size_t SweepLoopSamples(const SweepSignal& sweep, std::int32_t sampleRate);

// M = sampleRate div 200: the samples of the fade at each end of the loop.
std::size_t SweepFadeSamples(std::int32_t sampleRate);

// Fills out[k] with sample first + k of the loop.  Refuses (returns false and
// writes nothing) a sweep that CheckSweep refuses and a range that passes the
// loop's end.
bool FillSweep(std::span<std::int16_t> out, std::size_t first, const SweepSignal& sweep,
               std::int32_t sampleRate);

// The plain extended-precision path (one expl, one sinl a sample); FillSweep
// gives the same samples, faster.  The same refusals.
bool FillSweepExtended(std::span<std::int16_t> out, std::size_t first, const SweepSignal& sweep,
                       std::int32_t sampleRate);

// The instantaneous frequency at sample n of the loop (n taken modulo N, so
// that a player's position may be given as it is), in hertz:
// fa * exp(L * n / N) for the logarithmic sweep, fa + (fb - fa) * n / N for the
// linear one.  0 for a refused sweep.
double SweepFrequencyAt(const SweepSignal& sweep, std::int32_t sampleRate, std::uint64_t n);

}  // namespace synth
