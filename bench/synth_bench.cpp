// SPDX-License-Identifier: GPL-3.0-or-later
// One rebuild of each generator's sample area at each sample rate.  Targets at
// 96000 Hz: the sine (run on every step of the frequency slider) 2 ms, every
// other rebuild 50 ms.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "synth/core/dual_sine.h"
#include "synth/core/impulse.h"
#include "synth/core/noise.h"
#include "synth/core/sine.h"
#include "synth/core/square.h"

namespace {

using Samples = std::vector<std::int16_t>;

std::int32_t Rate(const benchmark::State& state) {
  return static_cast<std::int32_t>(state.range(0));
}

// Runs fill(out) once per iteration; out keeps the size the caller gives it.
template <class Fill>
void Rebuild(benchmark::State& state, Samples out, Fill fill) {
  for (auto _ : state) {
    fill(out);
    benchmark::DoNotOptimize(out.data());
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(out.size()));
}

void BM_FillSine(benchmark::State& state) {
  const std::int32_t rate = Rate(state);
  Rebuild(state, Samples(rate), [rate](Samples& s) { synth::FillSine(s, 1000, rate); });
}

void BM_FillSineExtended(benchmark::State& state) {
  const std::int32_t rate = Rate(state);
  Rebuild(state, Samples(rate), [rate](Samples& s) { synth::FillSineExtended(s, 1000, rate); });
}

void BM_FillDualSine(benchmark::State& state) {
  const std::int32_t rate = Rate(state);
  Rebuild(state, Samples(rate), [rate](Samples& s) { synth::FillDualSine(s, 60, 7000, 4, rate); });
}

void BM_FillDualSineExtended(benchmark::State& state) {
  const std::int32_t rate = Rate(state);
  Rebuild(state, Samples(rate),
          [rate](Samples& s) { synth::FillDualSineExtended(s, 60, 7000, 4, rate); });
}

// The noise loop is 96000 samples at every rate; the rate only names the run.
void BM_FillWhiteNoise(benchmark::State& state) {
  Rebuild(state, Samples(synth::kNoiseLoopSamples), [](Samples& s) { synth::FillWhiteNoise(s); });
}

void BM_FillPinkNoise(benchmark::State& state) {
  Rebuild(state, Samples(synth::kNoiseLoopSamples), [](Samples& s) { synth::FillPinkNoise(s); });
}

void BM_FillBrownNoise(benchmark::State& state) {
  Rebuild(state, Samples(synth::kNoiseLoopSamples), [](Samples& s) { synth::FillBrownNoise(s); });
}

void BM_FillImpulse(benchmark::State& state) {
  const std::int32_t rate = Rate(state);
  Rebuild(state, Samples(rate / 2),
          [rate](Samples& s) { synth::FillImpulse(s, synth::kPositivePeak, rate); });
}

// The square is P + N samples whatever the rate: range(1) is P = N.
void BM_FillSquare(benchmark::State& state) {
  const auto half = static_cast<std::int32_t>(state.range(1));
  Rebuild(state, Samples(2 * half), [half](Samples& s) { synth::FillSquare(s, half, half); });
}

void AtEveryRate(benchmark::internal::Benchmark* b) {
  b->ArgName("rate")->Arg(44100)->Arg(48000)->Arg(96000)->Unit(benchmark::kMicrosecond);
}

void SquareAtEveryRate(benchmark::internal::Benchmark* b) {
  b->ArgNames({"rate", "half"})->Unit(benchmark::kMicrosecond);
  for (std::int64_t rate : {44100, 48000, 96000})
    for (std::int64_t half : {48000, 100}) b->Args({rate, half});
}

}  // namespace

BENCHMARK(BM_FillSine)->Apply(AtEveryRate);
BENCHMARK(BM_FillSineExtended)->Apply(AtEveryRate);
BENCHMARK(BM_FillDualSine)->Apply(AtEveryRate);
BENCHMARK(BM_FillDualSineExtended)->Apply(AtEveryRate);
BENCHMARK(BM_FillWhiteNoise)->Apply(AtEveryRate);
BENCHMARK(BM_FillPinkNoise)->Apply(AtEveryRate);
BENCHMARK(BM_FillBrownNoise)->Apply(AtEveryRate);
BENCHMARK(BM_FillImpulse)->Apply(AtEveryRate);
BENCHMARK(BM_FillSquare)->Apply(SquareAtEveryRate);

BENCHMARK_MAIN();
