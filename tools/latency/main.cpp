// SPDX-License-Identifier: GPL-3.0-or-later
// Rewrite-to-sound latency of the looping player.  Loops one second of a
// pattern into the test sink, rewrites the samples in place to another
// pattern, and finds where the new pattern starts in a recording of the
// sink's monitor.  The latency of one trial runs from just before the rewrite
// to the time the recorder's timeline gives that first new sample, so it
// includes up to one 10 ms recorder block.
//
//   kvintala-latency [trials]     (PULSE_SERVER and KVINTALA_TEST_SINK set)
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <random>
#include <thread>
#include <vector>

#include "image/wave_image.h"
#include "sound/loop_player.h"
#include "recording/loop_match.h"
#include "recording/monitor_recorder.h"

namespace {

using namespace std::chrono_literals;
using Clock = MonitorRecorder::Clock;

constexpr std::size_t kRate = 48000;
constexpr std::size_t kLoopSamples = kRate;  // one second, as the sine's loop
constexpr std::size_t kEnoughToTell = kRate / 10;

void WriteLoop(WaveImage& image, const std::vector<std::int16_t>& loop) {
  image.Seek(WaveImage::kHeaderSize);
  image.WriteSamples(loop);
}

// Milliseconds from `rewrite` to the first sample of `next` after `from`, or
// nothing when the stream underran meanwhile or the new samples never came.
std::optional<double> Trial(const MonitorRecorder& recorder, LoopPlayer& player, WaveImage& image,
                            const LoopFinder& previous, const std::vector<std::int16_t>& next) {
  const std::size_t from = recorder.Count();
  const auto rewrite = Clock::now();
  WriteLoop(image, next);
  player.SamplesRewritten();
  recorder.RecordFor(300ms);

  const auto recording = recorder.Samples();
  const auto old = previous.Find(recording, from);
  if (!old || FirstSilence(recording, old->start) < recording.size()) return std::nullopt;
  const std::size_t switchAt = old->start + old->length;
  const std::size_t phase = (old->phase + old->length) % kLoopSamples;
  if (MatchingRun(recording, switchAt, next, phase) < kEnoughToTell) return std::nullopt;
  return std::chrono::duration<double, std::milli>(recorder.PlayedAt(switchAt) - rewrite).count();
}

}  // namespace

int main(int argc, char** argv) {
  const int trials = argc > 1 ? std::max(1, std::atoi(argv[1])) : 20;
  if (!std::getenv("PULSE_SERVER") || TestSinkName().empty()) {
    std::fprintf(stderr, "set PULSE_SERVER and KVINTALA_TEST_SINK (tools/private-pulse.sh)\n");
    return 2;
  }
  if (!SetTestSinkVolume(PA_VOLUME_NORM)) std::fprintf(stderr, "could not set the sink volume\n");
  MonitorRecorder recorder(kRate);
  if (!recorder.Start()) {
    std::fprintf(stderr, "%s\n", recorder.Error().c_str());
    return 1;
  }

  const std::vector<std::vector<std::int16_t>> loops = {DistinctPattern(kLoopSamples, 1),
                                                        DistinctPattern(kLoopSamples, 2)};
  const LoopFinder finders[] = {LoopFinder(loops[0]), LoopFinder(loops[1])};
  WaveImage image;
  WriteHeaderTemplate(image);
  WriteLoop(image, loops[0]);
  LoopPlayer player;
  player.PlayLoop(image);
  recorder.RecordFor(500ms);

  // Rewrites at random points of the player's request cycle.
  std::mt19937 random(7);
  std::uniform_int_distribution<int> pause(50, 250);
  std::vector<double> latencies;
  int underruns = 0;
  for (int i = 0; i < trials; ++i) {
    const int previous = i % 2;
    std::this_thread::sleep_for(std::chrono::milliseconds(pause(random)));
    if (const auto ms = Trial(recorder, player, image, finders[previous], loops[1 - previous])) {
      latencies.push_back(*ms);
      std::printf("trial %2d: %6.1f ms\n", i + 1, *ms);
    } else {
      ++underruns;
      std::printf("trial %2d: underrun, not counted\n", i + 1);
    }
  }
  player.Stop();

  if (latencies.empty()) return 1;
  std::sort(latencies.begin(), latencies.end());
  double sum = 0;
  for (double ms : latencies) sum += ms;
  std::printf("%zu trials (%d underran): min %.1f  median %.1f  mean %.1f  max %.1f ms\n",
              latencies.size(), underruns, latencies.front(), latencies[latencies.size() / 2],
              sum / static_cast<double>(latencies.size()), latencies.back());
  return 0;
}
