// SPDX-License-Identifier: GPL-3.0-or-later
// The frequency slider's whole change handler: dragging the thumb fires one
// change per position passed, each rebuilding one second of sine in place.
#include <QApplication>
#include <benchmark/benchmark.h>

#include "app/form1.h"
#include "widgets/click_label.h"
#include "widgets/dialogs.h"
#include "sound/loop_player.h"
#include "widgets/scroll_bar.h"
#include "sound/sound_output.h"

namespace {

class Silent final : public SoundOutput {
public:
  void PlayLoop(const LoopImage&) override {}
  void Stop() override {}
};

void SliderChange(benchmark::State& state) {
  Silent player;
  TForm1 form(player, QtDialogs());
  const int rate = int(state.range(0));
  if (rate == 44100) form.N44100Hz1Click();
  if (rate == 96000) form.N96000Hz1Click();
  int position = 0;
  for (auto _ : state) {
    position = position >= 1000 ? 1 : position + 7;  // every call changes the position
    form.ScrollBar1->setValue(position);
  }
  state.SetLabel(form.Label1->text().toStdString() + " Hz last");
}
BENCHMARK(SliderChange)->Arg(44100)->Arg(48000)->Arg(96000)->Unit(benchmark::kMillisecond);

// The volume slider's handler and the read on activation, with the real
// player (looping into the server named by PULSE_SERVER, if any): on the UI
// thread both only hand work to the player's thread or look up a cached level.
void VolumeSliderChange(benchmark::State& state) {
  LoopPlayer player;
  TForm1 form(player, QtDialogs());
  form.ToolButton1Click();
  int position = 0;
  for (auto _ : state) {
    position = position >= 255 ? 1 : position + 1;
    form.ScrollBar2->setValue(position);
  }
}
BENCHMARK(VolumeSliderChange)->Unit(benchmark::kMicrosecond);

void ActivationRead(benchmark::State& state) {
  LoopPlayer player;
  TForm1 form(player, QtDialogs());
  for (auto _ : state) form.WMNCActivate(true);
}
BENCHMARK(ActivationRead)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
