// SPDX-License-Identifier: GPL-3.0-or-later
// The frequency slider's whole change handler: dragging the thumb fires one
// change per position passed, each rebuilding one second of sine in place.
#include <QApplication>
#include <QTabWidget>
#include <QToolButton>
#include <chrono>
#include <benchmark/benchmark.h>

#include "app/main_window.h"
#include "controls/volume.h"
#include "widgets/click_label.h"
#include "widgets/dialogs.h"
#include "sound/loop_player.h"
#include "widgets/scroll_bar.h"
#include "widgets/spin_edit.h"
#include "sound/model/sound_output.h"

namespace {

class Silent final : public SoundOutput {
public:
  void PlayLoop(const LoopImage&) override {}
  void Stop() override {}
};

void SliderChange(benchmark::State& state) {
  Silent player;
  MainWindow form(player, QtDialogs());
  const int rate = int(state.range(0));
  form.ChooseSampleRate(rate);
  int position = 0;
  for (auto _ : state) {
    position = position >= 1000 ? 1 : position + 7;  // every call changes the position
    form.findChild<ScrollBar*>("ScrollBar1")->setValue(position);
  }
  state.SetLabel(form.findChild<ClickLabel*>("Label1")->text().toStdString() + " Hz last");
}
BENCHMARK(SliderChange)->Arg(44100)->Arg(48000)->Arg(96000)->Unit(benchmark::kMillisecond);

// The volume slider's handler and the read on activation, with the real
// player (looping into the server named by PULSE_SERVER, if any): on the UI
// thread both only hand work to the player's thread or look up a cached level.
void VolumeSliderChange(benchmark::State& state) {
  LoopPlayer player;
  MainWindow form(player, QtDialogs());
  form.SpeakerClicked();
  int position = 0;
  for (auto _ : state) {
    position = position >= 255 ? 1 : position + 1;
    form.findChild<ScrollBar*>("ScrollBar2")->setValue(position);
  }
}
BENCHMARK(VolumeSliderChange)->Unit(benchmark::kMicrosecond);

// What the window does each time it becomes active.
void ActivationRead(benchmark::State& state) {
  LoopPlayer player;
  MainWindow form(player, QtDialogs());
  VolumeControl volume(*form.findChild<ScrollBar*>("ScrollBar2"), player);
  for (auto _ : state) volume.WindowActivated(true);
}
BENCHMARK(ActivationRead)->Unit(benchmark::kMicrosecond);

// "Ok" on the sweep page with the speaker down, to the sweep handed to the
// player (its first seconds, or the whole of a short one): the time until it
// can be heard (the player's own start comes on top: its latency and
// lead-in, 10 ms on PulseAudio, 30 ms on PipeWire); the longest the window's
// event loop was held meanwhile; and the longest until the loop was whole.
class Timed final : public SoundOutput {
public:
  void PlayLoop(const LoopImage&) override { playedAt = std::chrono::steady_clock::now(); }
  void Stop() override {}
  std::optional<std::chrono::steady_clock::time_point> playedAt;
};

void SweepOkToPlay(benchmark::State& state) {
  using Clock = std::chrono::steady_clock;
  Timed player;
  MainWindow form(player, QtDialogs());
  form.ChooseSampleRate(static_cast<std::int32_t>(state.range(0)));
  form.findChild<QTabWidget*>("PageControl1")->setCurrentIndex(5);
  form.findChild<SpinEdit*>("SpinEdit3")->SetValue(static_cast<int>(state.range(1)));
  form.findChild<QToolButton*>("ToolButton1")->click();
  auto* ok = form.findChild<QToolButton*>("SpeedButton4");
  double longestHeld = 0;
  double longestWhole = 0;
  for (auto _ : state) {
    player.playedAt.reset();
    const SweepImage* old = form.sweepImage();
    const Clock::time_point start = Clock::now();
    ok->click();
    Clock::time_point last = Clock::now();
    longestHeld = std::max(longestHeld, std::chrono::duration<double, std::milli>(last - start).count());
    while (!player.playedAt) {
      QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
      const Clock::time_point now = Clock::now();
      longestHeld = std::max(longestHeld, std::chrono::duration<double, std::milli>(now - last).count());
      last = now;
    }
    state.SetIterationTime(std::chrono::duration<double>(*player.playedAt - start).count());
    state.PauseTiming();
    while (form.sweepImage() == old) QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
    longestWhole = std::max(longestWhole, std::chrono::duration<double, std::milli>(Clock::now() - start).count());
    state.ResumeTiming();
  }
  state.counters["held_ms"] = longestHeld;
  state.counters["whole_ms"] = longestWhole;
}
BENCHMARK(SweepOkToPlay)
    ->ArgsProduct({{44100, 48000, 96000}, {10, 60}})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
