// SPDX-License-Identifier: GPL-3.0-or-later
// The sweep's image built as the window builds it, for 10 s and 60 s at each
// rate: the whole loop on one thread and on two, and the first 150 ms of it
// (what must be ready before the sweep can be heard).  Targets on a 2-core
// machine: the first 150 ms well within 150 ms of "Ok", the whole loop within
// 1 s.  The plain extended path (one expl and one sinl a sample) is timed
// beside, for 10 s, to show what the fast path saves.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <thread>
#include <vector>

#include "image/sweep_image.h"
#include "synth/core/sweep.h"

namespace {

struct Setting {
  std::int32_t rate;
  synth::SweepSignal sweep;
};

Setting SettingOf(const benchmark::State& state) {
  const auto scale = state.range(2) == 0 ? synth::SweepScale::Logarithmic : synth::SweepScale::Linear;
  return {static_cast<std::int32_t>(state.range(0)),
          {20, 20000, static_cast<std::int32_t>(state.range(1)), scale}};
}

std::shared_ptr<SweepImage> NewImage(const Setting& s) {
  return SweepImage::Create(static_cast<std::uint32_t>(s.rate), synth::SweepLoopSamples(s.sweep, s.rate),
                            [s](std::span<std::int16_t> out, std::size_t first) {
                              synth::FillSweep(out, first, s.sweep, s.rate);
                            });
}

void BM_SweepWholeLoopOneThread(benchmark::State& state) {
  const Setting s = SettingOf(state);
  for (auto _ : state) {
    const auto image = NewImage(s);
    image->BuildAll();
    benchmark::DoNotOptimize(image->Data());
  }
}

void BM_SweepWholeLoopTwoThreads(benchmark::State& state) {
  const Setting s = SettingOf(state);
  for (auto _ : state) {
    const auto image = NewImage(s);
    std::thread second([&image] { image->BuildAll(); });
    image->BuildAll();
    second.join();
    benchmark::DoNotOptimize(image->Data());
  }
}

// On one thread, from "Ok" to 150 ms of the loop ready to be read.
void BM_SweepFirst150ms(benchmark::State& state) {
  const Setting s = SettingOf(state);
  const auto wanted = static_cast<std::size_t>(s.rate) * 15 / 100;
  for (auto _ : state) {
    const auto image = NewImage(s);
    while (image->ReadySamples() < wanted && image->BuildNextPiece()) {
    }
    benchmark::DoNotOptimize(image->Data());
  }
}

void BM_SweepWholeLoopExtendedPath(benchmark::State& state) {
  const Setting s = SettingOf(state);
  std::vector<std::int16_t> out(synth::SweepLoopSamples(s.sweep, s.rate));
  for (auto _ : state) {
    synth::FillSweepExtended(out, 0, s.sweep, s.rate);
    benchmark::DoNotOptimize(out.data());
  }
}

// rate, seconds, scale (0 logarithmic, 1 linear)
void Lengths(benchmark::internal::Benchmark* b) {
  for (const std::int64_t seconds : {10, 60})
    for (const std::int64_t scale : {0, 1})
      for (const std::int64_t rate : {44100, 48000, 96000}) b->Args({rate, seconds, scale});
  b->ArgNames({"rate", "s", "lin"})->Unit(benchmark::kMillisecond)->UseRealTime();
}

}  // namespace

BENCHMARK(BM_SweepWholeLoopOneThread)->Apply(Lengths);
BENCHMARK(BM_SweepWholeLoopTwoThreads)->Apply(Lengths);
BENCHMARK(BM_SweepFirst150ms)->Apply(Lengths);
BENCHMARK(BM_SweepWholeLoopExtendedPath)
    ->Args({44100, 10, 0})
    ->Args({48000, 10, 0})
    ->Args({96000, 10, 0})
    ->Args({96000, 10, 1})
    ->ArgNames({"rate", "s", "lin"})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

BENCHMARK_MAIN();
