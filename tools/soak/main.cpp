// SPDX-License-Identifier: GPL-3.0-or-later
// Loops the window's sine through the player into the test sink for a while,
// records the sink's monitor and reports what a listener would have heard:
//
//   kvintala-soak play SECONDS   loop a 1001 Hz sine, then rewrite it 20 times
//   kvintala-soak listen SECONDS only record (another program plays the same
//                                sine, e.g. paplay of a long file of it)
//   kvintala-soak changes TRIALS each kind of change a user makes while the
//                                loop plays, TRIALS times, one stream
//                                throughout
//
// A dropout is a stretch of the recording that is not the loop.  When the loop
// resumes at the index it would have reached without the break, the server
// dropped a stretch but kept time ("same timeline"); when it resumes further
// back, a buffer ran dry and the loop went on late ("late", a player's own);
// when it resumes further on, samples were lost without a gap in time
// ("ahead": the recording itself fell behind, or the server skipped).
// 1001 Hz at 48000 Hz does not repeat within the second, so every index can
// be told apart.  Prints one "key value" line per figure.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include <unistd.h>

#include "image/wave_image.h"
#include "sound/loop_player.h"
#include "synth/core/signals.h"
#include "synth/core/sine.h"
#include "recording/change_analysis.h"
#include "recording/loop_match.h"
#include "recording/monitor_recorder.h"

namespace {

using namespace std::chrono_literals;

constexpr std::int32_t kRate = 48000;
constexpr std::size_t kLearning = 5 * kRate;  // the first 5 s are counted apart

std::vector<std::int16_t> Sine(std::int32_t frequency) {
  std::vector<std::int16_t> s(kRate);
  synth::FillSine(s, frequency, kRate);
  return s;
}

struct Dropouts {
  int late = 0, lateEarly = 0, sameTimeline = 0, ahead = 0;
  std::size_t lateSamples = 0, sameTimelineSamples = 0, aheadSamples = 0;
};

// Each dropout on stderr, for a closer look at a run: when, how long, how
// much of it was silence and where the loop went on.
void LogDropout(std::size_t at, std::size_t lost, std::size_t silent, long shift, const char* kind) {
  std::fprintf(stderr, "dropout %.3f s: %zu samples (%zu silent), resumed %+ld samples off the timeline: %s\n",
               double(at) / kRate, lost, silent, shift, kind);
}

Dropouts CountDropouts(const std::vector<std::int16_t>& recording, const std::vector<std::int16_t>& loop) {
  const LoopFinder finder(loop);
  const std::size_t size = loop.size();
  Dropouts d;
  auto run = finder.Find(recording, 0);
  const std::size_t first = run ? run->start : 0;
  while (run && run->start + run->length < recording.size()) {
    const std::size_t end = run->start + run->length;
    const auto next = finder.Find(recording, end + 1);
    if (!next) break;  // the end of the recording is cut off mid-block
    const std::size_t lost = next->start - end;
    const std::size_t silent = static_cast<std::size_t>(
        std::count(recording.begin() + static_cast<std::ptrdiff_t>(end),
                   recording.begin() + static_cast<std::ptrdiff_t>(next->start), std::int16_t{0}));
    const std::size_t expected = (run->phase + run->length + lost) % size;
    // How far behind its own timeline the loop went on; negative when
    // samples were skipped (the recording, not the player, lost them).
    const std::size_t behind = (expected + size - next->phase) % size;
    const long shift = behind <= size / 2 ? -static_cast<long>(behind) : static_cast<long>(size - behind);
    const char* kind;
    if (behind == 0) {
      ++d.sameTimeline;
      d.sameTimelineSamples += lost;
      kind = "same timeline";
    } else if (shift > 0) {
      ++d.ahead;
      d.aheadSamples += lost;
      kind = "ahead";
    } else if (end - first < kLearning) {
      ++d.lateEarly;
      kind = "late, first 5 s";
    } else {
      ++d.late;
      d.lateSamples += lost;
      kind = "late";
    }
    LogDropout(end - first, lost, silent, shift, kind);
    run = next;
  }
  return d;
}

void PrintDropouts(const Dropouts& d, double seconds) {
  std::printf("seconds %.0f\n", seconds);
  std::printf("late_dropouts_after_5s %d (%zu samples)\n", d.late, d.lateSamples);
  std::printf("late_dropouts_first_5s %d\n", d.lateEarly);
  std::printf("same_timeline_dropouts %d (%zu samples)\n", d.sameTimeline, d.sameTimelineSamples);
  std::printf("ahead_of_timeline_dropouts %d (%zu samples)\n", d.ahead, d.aheadSamples);
}

// CPU seconds of this process's thread called `name`.
double ThreadCpuSeconds(const char* name) {
  for (const auto& task : std::filesystem::directory_iterator("/proc/self/task")) {
    std::ifstream comm(task.path() / "comm");
    std::string line;
    std::getline(comm, line);
    if (line != name) continue;
    std::ifstream stat(task.path() / "stat");
    std::string all((std::istreambuf_iterator<char>(stat)), {});
    const auto fields = all.substr(all.rfind(')') + 2);
    unsigned long utime = 0, stime = 0;
    std::sscanf(fields.c_str(), "%*c %*d %*d %*d %*d %*d %*u %*u %*u %*u %*u %lu %lu", &utime, &stime);
    return double(utime + stime) / double(sysconf(_SC_CLK_TCK));
  }
  return 0;
}

// Milliseconds from a rewrite of the samples to the first new sample heard.
std::vector<double> ChangeLatencies(MonitorRecorder& recorder, LoopPlayer& player, WaveImage& image) {
  const std::vector<std::vector<std::int16_t>> tones = {Sine(1001), Sine(1003)};
  const LoopFinder finders[] = {LoopFinder(tones[0]), LoopFinder(tones[1])};
  std::vector<double> latencies;
  for (int i = 0; i < 20; ++i) {
    const int old = i % 2;
    std::this_thread::sleep_for(std::chrono::milliseconds(100 + 37 * (i % 5)));
    const std::size_t from = recorder.Count();
    const auto rewrite = MonitorRecorder::Clock::now();
    image.Seek(WaveImage::kHeaderSize);
    image.WriteSamples(tones[1 - old]);
    player.SamplesRewritten();
    recorder.RecordFor(400ms);
    const auto recording = recorder.Samples();
    const auto before = finders[old].Find(recording, from);
    if (!before) continue;
    const std::size_t switchAt = before->start + before->length;
    const auto after = finders[1 - old].Find(recording, switchAt);
    // The new tone follows a crossfade of at most 5 ms; more is a dropout.
    if (!after || after->start > switchAt + kRate / 200 + 8) continue;
    latencies.push_back(std::chrono::duration<double, std::milli>(recorder.PlayedAt(switchAt) - rewrite).count());
  }
  return latencies;
}

int Play(MonitorRecorder& recorder, double seconds) {
  const auto tone = Sine(1001);
  WaveImage image;
  WriteHeaderTemplate(image);
  image.Seek(WaveImage::kHeaderSize);
  image.WriteSamples(tone);
  LoopPlayer player;
  const std::size_t from = recorder.Count();
  const double cpuBefore = ThreadCpuSeconds("kvintala-sound");
  const auto start = std::chrono::steady_clock::now();
  player.PlayLoop(image);
  recorder.RecordFor(std::chrono::milliseconds(static_cast<long>(seconds * 1000)));
  const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  const double cpu = ThreadCpuSeconds("kvintala-sound") - cpuBefore;
  const auto all = recorder.Samples();
  const std::vector<std::int16_t> recording(all.begin() + static_cast<std::ptrdiff_t>(from), all.end());
  PrintDropouts(CountDropouts(recording, tone), seconds);
  std::printf("player_cpu_percent %.3f\n", 100 * cpu / wall);
  std::printf("target_buffer_ms %lld\n", static_cast<long long>(player.TargetBuffer().count()));
  // The player's own dropouts need its queue to run dry, which the server
  // reports; a gap with none reported is the server's.
  std::printf("underflows_reported %d\n", player.Underflows());

  auto latencies = ChangeLatencies(recorder, player, image);
  player.Stop();
  if (latencies.empty()) return 1;
  std::sort(latencies.begin(), latencies.end());
  std::printf("change_heard_ms median %.1f max %.1f (%zu of 20 measured)\n",
              latencies[latencies.size() / 2], latencies.back(), latencies.size());
  return 0;
}

std::vector<std::int16_t> SignalLoop(const synth::Signal& signal) {
  std::vector<std::int16_t> samples(synth::SignalDataLength(signal, kRate) / 2);
  synth::FillSignal(samples, signal, kRate);
  return samples;
}

void SetImage(WaveImage& image, const std::vector<std::int16_t>& loop) {
  SetDataLength(image, static_cast<std::uint32_t>(2 * loop.size()));
  image.Seek(WaveImage::kHeaderSize);
  image.WriteSamples(loop);
}

// One kind of change as the window makes it: a new loop (PlayLoop), new
// samples of the same length (SamplesRewritten), the speaker off and on, or
// the same signal at 96000 Hz (a new stream, which the 48000 Hz sink
// resamples: only its gap and its start are measured).
struct ChangeKind {
  const char* name;
  synth::Signal from, to;
  enum { kNewLoop, kInPlace, kSpeaker, kNewRate } how;
};

struct ChangeFigures {
  std::vector<double> heardMs;  // request to the first sample of the new loop
  int worstStep = 0, ownStep = 0;
  std::size_t longestZeros = 0;
  int missed = 0;  // trials where the new loop was not found whole
};

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v.empty() ? 0 : v[v.size() / 2];
}

// Every change starts from the old loop playing for a while, so the old loop
// is what the recording holds just before the request.
ChangeFigures MeasureKind(MonitorRecorder& recorder, LoopPlayer& player, WaveImage& image, const ChangeKind& kind,
                          int trials) {
  const auto oldLoop = SignalLoop(kind.from);
  const auto newLoop = SignalLoop(kind.to);
  ChangeFigures f;
  f.ownStep = std::max(LargestLoopStep(oldLoop), LargestLoopStep(newLoop));
  for (int i = 0; i < trials; ++i) {
    WriteRateFields(image, kRate);
    SetImage(image, oldLoop);
    player.PlayLoop(image);
    std::this_thread::sleep_for(std::chrono::milliseconds(300 + 37 * (i % 5)));
    const std::size_t from = recorder.Count();
    std::this_thread::sleep_for(100ms);
    auto request = MonitorRecorder::Clock::now();
    if (kind.how == ChangeKind::kSpeaker) {
      player.Stop();
      std::this_thread::sleep_for(200ms);
      SetImage(image, newLoop);
      request = MonitorRecorder::Clock::now();
      player.PlayLoop(image);
    } else if (kind.how == ChangeKind::kNewRate) {
      std::vector<std::int16_t> fast(synth::SignalDataLength(kind.to, 96000) / 2);
      synth::FillSignal(fast, kind.to, 96000);
      WriteRateFields(image, 96000);
      SetImage(image, fast);
      request = MonitorRecorder::Clock::now();
      player.PlayLoop(image);
    } else {
      SetImage(image, newLoop);
      if (kind.how == ChangeKind::kInPlace)
        player.SamplesRewritten();
      else
        player.PlayLoop(image);
    }
    recorder.RecordFor(400ms);
    const auto recording = recorder.Samples();
    if (kind.how == ChangeKind::kSpeaker) {
      // The fade down to a millisecond of silence; then the first sound of the
      // new stream (a recording may miss its first few milliseconds).
      std::size_t silent = FirstSilence(recording, from);
      while (silent < recording.size() && FirstSound(recording, silent) < silent + kRate / 1000)
        silent = FirstSilence(recording, FirstSound(recording, silent));
      const std::size_t on = FirstSound(recording, silent);
      if (on >= recording.size()) {
        ++f.missed;
        continue;
      }
      f.worstStep = std::max(f.worstStep, LargestStep(std::span(recording).subspan(from, silent - from)));
      f.heardMs.push_back(std::chrono::duration<double, std::milli>(recorder.PlayedAt(on) - request).count());
      continue;
    }
    if (kind.how == ChangeKind::kNewRate) {
      // The old loop, its fade, the zeros between the two streams, the new one.
      const auto old = LoopFinder(oldLoop).Find(recording, from);
      const std::size_t oldEnd = old ? old->start + MatchingRun(recording, old->start, oldLoop, old->phase) : 0;
      const std::size_t fadeEnd = std::min(recording.size(), oldEnd + kRate / 200);
      // No zero soon after the fade: the new stream already sounds there.
      const std::size_t zero = FirstSilence(recording, fadeEnd);
      const std::size_t on = zero > fadeEnd + kRate / 200 ? fadeEnd : FirstSound(recording, zero);
      if (!old || on >= recording.size()) {
        ++f.missed;
        continue;
      }
      f.worstStep = std::max(f.worstStep, LargestStep(std::span(recording).subspan(from, fadeEnd - from)));
      f.longestZeros = std::max(f.longestZeros, LongestZeroRun(std::span(recording).subspan(oldEnd, on - oldEnd)));
      f.heardMs.push_back(std::chrono::duration<double, std::milli>(recorder.PlayedAt(on) - request).count());
      continue;
    }
    const auto heard = FindChange(recording, from, oldLoop, newLoop, kind.how == ChangeKind::kNewLoop, kRate / 100);
    if (!heard || heard->newStart + heard->newLength != recording.size()) {
      if (heard)
        std::fprintf(stderr, "%s: the new loop breaks off %zu samples after its start, %zu before the end\n",
                     kind.name, heard->newLength, recording.size() - heard->newStart - heard->newLength);
      else
        std::fprintf(stderr, "%s: the change was not found\n", kind.name);
      ++f.missed;
      continue;
    }
    f.worstStep = std::max(f.worstStep, heard->stepAtChange);
    f.longestZeros = std::max(f.longestZeros, heard->zeroRun);
    f.heardMs.push_back(std::chrono::duration<double, std::milli>(recorder.PlayedAt(heard->newStart) - request).count());
  }
  return f;
}

int Changes(MonitorRecorder& recorder, int trials) {
  const ChangeKind kinds[] = {
      {"page", synth::SineSignal{1001}, synth::NoiseSignal{synth::NoiseKind::White}, ChangeKind::kNewLoop},
      {"noise_colour", synth::NoiseSignal{synth::NoiseKind::White}, synth::NoiseSignal{synth::NoiseKind::Pink},
       ChangeKind::kNewLoop},
      {"square_step", synth::SquareSignal{100, 100}, synth::SquareSignal{101, 101}, ChangeKind::kNewLoop},
      {"dual_sine_ok", synth::DualSineSignal{60, 7000, 4}, synth::DualSineSignal{60, 7001, 4}, ChangeKind::kNewLoop},
      {"frequency_step", synth::SineSignal{1001}, synth::SineSignal{1002}, ChangeKind::kInPlace},
      {"speaker_off_on", synth::SineSignal{1001}, synth::SineSignal{1001}, ChangeKind::kSpeaker},
      {"rate_96000", synth::SineSignal{1001}, synth::SineSignal{1001}, ChangeKind::kNewRate},
  };
  WaveImage image;
  WriteHeaderTemplate(image);
  LoopPlayer player;
  std::printf("%-15s %12s %12s %10s %22s %7s\n", "change", "step_change", "step_loops", "zeros_max",
              "new_heard_ms_med/max", "missed");
  for (const ChangeKind& kind : kinds) {
    const int streamsBefore = player.StreamsOpened();
    const ChangeFigures f = MeasureKind(recorder, player, image, kind, trials);
    const auto worst = f.heardMs.empty() ? 0 : *std::max_element(f.heardMs.begin(), f.heardMs.end());
    std::printf("%-15s %12d %12d %10zu %14.1f / %5.1f %4d/%d  streams %d\n", kind.name, f.worstStep, f.ownStep,
                f.longestZeros, Median(f.heardMs), worst, f.missed, trials,
                player.StreamsOpened() - streamsBefore);
  }
  player.Stop();
  std::printf("streams_opened %d (one for the run, one more per speaker off and on)\n", player.StreamsOpened());
  std::printf("underflows_reported %d\n", player.Underflows());
  return 0;
}

int Listen(MonitorRecorder& recorder, double seconds) {
  recorder.RecordFor(std::chrono::milliseconds(static_cast<long>(seconds * 1000)));
  PrintDropouts(CountDropouts(recorder.Samples(), Sine(1001)), seconds);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  const bool known = argc == 3 && (std::strcmp(argv[1], "play") == 0 || std::strcmp(argv[1], "listen") == 0 ||
                                   std::strcmp(argv[1], "changes") == 0);
  if (!known) {
    std::fprintf(stderr, "usage: %s play|listen SECONDS, or %s changes TRIALS\n", argv[0], argv[0]);
    return 2;
  }
  const double seconds = std::atof(argv[2]);
  SetTestSinkVolume(PA_VOLUME_NORM);
  MonitorRecorder recorder(kRate);
  if (!recorder.Start()) {
    std::fprintf(stderr, "%s\n", recorder.Error().c_str());
    return 1;
  }
  if (std::strcmp(argv[1], "changes") == 0) return Changes(recorder, static_cast<int>(seconds));
  return std::strcmp(argv[1], "play") == 0 ? Play(recorder, seconds) : Listen(recorder, seconds);
}
