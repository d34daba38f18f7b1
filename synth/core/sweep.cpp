// SPDX-License-Identifier: GPL-3.0-or-later
#include "synth/core/sweep.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "synth/core/sine_blocks.h"

namespace synth {
namespace {

// Twice is exact: the extended value nearest to pi is half the one nearest to 2pi.
constexpr long double kPi = detail::kTwoPi / 2;
constexpr long double kAmplitude = 32767.0L;

// What every sample of one sweep shares, worked out once.  The integers are
// 64-bit so that the linear sweep's products are exact: (fb - fa) * n * n
// stays below 48000 * 5760000^2 < 2^61.
struct SweepPlan {
  SweepScale scale;
  std::int64_t start;
  std::int64_t end;
  std::int64_t rate;
  std::int64_t loop;  // N
  std::int64_t fade;  // M
  long double logRatio = 0;       // L
  long double logPhaseScale = 0;  // K
};

SweepPlan Plan(const SweepSignal& sweep, std::int32_t sampleRate) {
  SweepPlan p{sweep.scale, sweep.start, sweep.end, sampleRate,
              std::int64_t{sweep.seconds} * sampleRate, sampleRate / 200};
  if (sweep.scale == SweepScale::Logarithmic) {
    p.logRatio = logl(static_cast<long double>(sweep.end) / static_cast<long double>(sweep.start));
    p.logPhaseScale = ((detail::kTwoPi * sweep.start) * sweep.seconds) / p.logRatio;
  }
  return p;
}

// expl((L * n) / N): how far the logarithmic sweep has grown from fa at n.
long double Growth(const SweepPlan& p, std::int64_t n) {
  return expl((p.logRatio * static_cast<long double>(n)) / static_cast<long double>(p.loop));
}

long double Phase(const SweepPlan& p, std::int64_t n) {
  if (p.scale == SweepScale::Logarithmic) return p.logPhaseScale * (Growth(p, n) - 1.0L);
  const long double linear = static_cast<long double>(p.start * n) / static_cast<long double>(p.rate);
  const long double square = static_cast<long double>((p.end - p.start) * (n * n)) /
                             static_cast<long double>((2 * p.loop) * p.rate);
  return detail::kTwoPi * (linear + square);
}

// The raised-cosine fade: w(n) rises over the first M samples and falls over
// the last M as their mirror image, so the loop's seam is silent.
long double Envelope(const SweepPlan& p, std::int64_t n) {
  std::int64_t fromEdge = -1;
  if (n < p.fade)
    fromEdge = n;
  else if (n >= p.loop - p.fade)
    fromEdge = p.loop - 1 - n;
  if (fromEdge < 0) return 1.0L;
  const long double angle = (kPi * static_cast<long double>(fromEdge + 1)) / static_cast<long double>(p.fade + 1);
  return (1.0L - cosl(angle)) / 2.0L;
}

std::int16_t Sample(const SweepPlan& p, std::int64_t n) {
  return static_cast<std::int16_t>(lrintl((sinl(Phase(p, n)) * kAmplitude) * Envelope(p, n)));
}

// The fast path.  Away from the fades w(n) is 1 and the sample is
// round_even(v) with v = sinl(phase(n)) * 32767 in extended.  The fast path
// computes an approximation of v with a bound on its distance from v, and
// keeps its own rounding only when no half lies within that bound; otherwise
// it computes the sample the extended way.  The bound, for sample n with
// phase p (extended) and fast phase q:
//  - q: the linear phase is worked out exactly as above (q == p).  The
//    logarithmic one takes expl((L * n) / N) as the product of an anchor's
//    expl((L * s) / N) and an offset's expl((L * b) / N), n = s + b, each
//    extended: the three arguments carry two roundings each (relative 2^-64,
//    arguments below 11 in size), each expl a few ulps (2^-61 relative at most
//    is assumed), the product one rounding; below 2^-57 relative together.
//    K times that, plus the roundings of "- 1" and "K *" on both sides
//    (2^-62 of the phase), bounds |q - p|: the bound grows with |K| * exp,
//    which is large when the two frequencies lie close together.
//  - the reduction r = q - round(q / 2pi) * 2pi in extended errs by the
//    product's rounding and by 2pi's own (below 2^-60 of |q| together), and
//    the double sine of r by its argument's and result's roundings (below
//    4e-16); times 32767 and the double product's 2^-39, below 1e-10.
// The margin doubles the sum.
constexpr double kRoundingBound = 1e-10;
constexpr double kReductionBound = 0x1p-60;
constexpr double kExpBound = 0x1p-57;
constexpr double kPhaseRoundingBound = 0x1p-62;
constexpr std::size_t kBlock = 256;

// Sample n from a fast phase q that lies within phaseBound of its extended
// phase.
std::int16_t FastSample(const SweepPlan& p, std::int64_t n, long double q, double phaseBound) {
  const long double turns = std::nearbyint(static_cast<double>(q / detail::kTwoPi));
  const long double reduced = q - turns * detail::kTwoPi;
  const double amplitude = static_cast<double>(kAmplitude);
  const double v = std::sin(static_cast<double>(reduced)) * amplitude;
  const double bound =
      amplitude * (phaseBound + static_cast<double>(fabsl(q)) * kReductionBound) + kRoundingBound;
  if (0.5 - std::fabs(v - std::nearbyint(v)) < 2 * bound) return Sample(p, n);
  return static_cast<std::int16_t>(std::nearbyint(v));
}

// Samples from, from + 1, ... of the loop into out, all away from the fades.
void FillFastLinear(std::span<std::int16_t> out, std::size_t from, const SweepPlan& p) {
  for (std::size_t k = 0; k < out.size(); ++k) {
    const auto n = static_cast<std::int64_t>(from + k);
    out[k] = FastSample(p, n, Phase(p, n), 0.0);
  }
}

void FillFastLogarithmic(std::span<std::int16_t> out, std::size_t from, const SweepPlan& p) {
  std::array<long double, kBlock> offset{};
  for (std::size_t b = 0; b < kBlock && b < out.size(); ++b) offset[b] = Growth(p, static_cast<std::int64_t>(b));
  const double scale = std::fabs(static_cast<double>(p.logPhaseScale));
  for (std::size_t start = 0; start < out.size(); start += kBlock) {
    const long double anchor = Growth(p, static_cast<std::int64_t>(from + start));
    const std::size_t length = std::min(kBlock, out.size() - start);
    for (std::size_t b = 0; b < length; ++b) {
      const long double growth = anchor * offset[b];
      const long double q = p.logPhaseScale * (growth - 1.0L);
      const double phaseBound = scale * static_cast<double>(growth) * kExpBound +
                                static_cast<double>(fabsl(q)) * kPhaseRoundingBound;
      out[start + b] = FastSample(p, static_cast<std::int64_t>(from + start + b), q, phaseBound);
    }
  }
}

bool SampleRateAllowed(std::int32_t sampleRate) {
  return sampleRate == 44100 || sampleRate == 48000 || sampleRate == 96000;
}

bool FrequencyAllowed(std::int32_t frequency, std::int32_t sampleRate) {
  return frequency >= kMinSweepFrequency && frequency <= MaxSweepFrequency(sampleRate);
}

}  // namespace

SweepCheck CheckSweep(const SweepSignal& sweep, std::int32_t sampleRate) {
  if (!SampleRateAllowed(sampleRate)) return SweepCheck::SampleRate;
  if (!FrequencyAllowed(sweep.start, sampleRate)) return SweepCheck::StartFrequency;
  if (!FrequencyAllowed(sweep.end, sampleRate)) return SweepCheck::EndFrequency;
  if (sweep.start == sweep.end) return SweepCheck::SameFrequencies;
  if (sweep.seconds < kMinSweepSeconds || sweep.seconds > kMaxSweepSeconds) return SweepCheck::Duration;
  return SweepCheck::Ok;
}

std::size_t SweepLoopSamples(const SweepSignal& sweep, std::int32_t sampleRate) {
  if (CheckSweep(sweep, sampleRate) != SweepCheck::Ok) return 0;
  return static_cast<std::size_t>(sweep.seconds) * static_cast<std::size_t>(sampleRate);
}

std::size_t SweepFadeSamples(std::int32_t sampleRate) {
  return sampleRate > 0 ? static_cast<std::size_t>(sampleRate / 200) : 0;
}

bool FillSweepExtended(std::span<std::int16_t> out, std::size_t first, const SweepSignal& sweep,
                       std::int32_t sampleRate) {
  const std::size_t loop = SweepLoopSamples(sweep, sampleRate);
  if (loop == 0 || first > loop || out.size() > loop - first) return false;
  const SweepPlan plan = Plan(sweep, sampleRate);
  for (std::size_t k = 0; k < out.size(); ++k) out[k] = Sample(plan, static_cast<std::int64_t>(first + k));
  return true;
}

// The fades at both ends take the extended path; the rest, the fast one.
bool FillSweep(std::span<std::int16_t> out, std::size_t first, const SweepSignal& sweep,
               std::int32_t sampleRate) {
  const std::size_t loop = SweepLoopSamples(sweep, sampleRate);
  if (loop == 0 || first > loop || out.size() > loop - first) return false;
  const SweepPlan plan = Plan(sweep, sampleRate);
  const std::size_t last = first + out.size();
  const std::size_t fade = SweepFadeSamples(sampleRate);
  const std::size_t middleFrom = std::min(last, std::max(first, fade));
  const std::size_t middleTo = std::max(middleFrom, std::min(last, loop - fade));
  const auto exact = [&](std::size_t from, std::size_t to) {
    for (std::size_t n = from; n < to; ++n) out[n - first] = Sample(plan, static_cast<std::int64_t>(n));
  };
  exact(first, middleFrom);
  const auto middle = out.subspan(middleFrom - first, middleTo - middleFrom);
  if (plan.scale == SweepScale::Logarithmic)
    FillFastLogarithmic(middle, middleFrom, plan);
  else
    FillFastLinear(middle, middleFrom, plan);
  exact(middleTo, last);
  return true;
}

double SweepFrequencyAt(const SweepSignal& sweep, std::int32_t sampleRate, std::uint64_t n) {
  const std::size_t loop = SweepLoopSamples(sweep, sampleRate);
  if (loop == 0) return 0.0;
  const SweepPlan p = Plan(sweep, sampleRate);
  const auto at = static_cast<long double>(n % loop);
  const long double fraction = at / static_cast<long double>(p.loop);
  if (p.scale == SweepScale::Logarithmic)
    return static_cast<double>(static_cast<long double>(p.start) * expl(p.logRatio * fraction));
  return static_cast<double>(static_cast<long double>(p.start) +
                             static_cast<long double>(p.end - p.start) * fraction);
}

}  // namespace synth
