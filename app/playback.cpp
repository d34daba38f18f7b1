// SPDX-License-Identifier: GPL-3.0-or-later
// The speaker button, the rebuild dispatcher and the exit command.
#include <QApplication>
#include <QTabWidget>
#include <QToolButton>

#include "app/form1.h"
#include "sound/sound_output.h"
#include "synth/core/impulse.h"
#include "synth/dual_sine_page.h"
#include "synth/square_page.h"
#include "widgets/radio_button.h"

void TForm1::ToolButton1Click() {
  if (!WaveImage) return;
  if (ToolButton1->isChecked()) {
    SetSpeakerPicture(1);
    player_.PlayLoop(*WaveImage);
  } else {
    SetSpeakerPicture(0);
    player_.Stop();
  }
  ShowSpeakerState(player_.CurrentOutputPath().status);
}

void TForm1::Hangot() { Regenerate(); }

void TForm1::SetDataLength(std::int32_t dataLength) {
  ::SetDataLength(*WaveImage, static_cast<std::uint32_t>(dataLength));
}

// The noise and impulse pages are a choice of radio buttons, read here.
std::optional<PageSignal> TForm1::ActivePageSignal() {
  const QWidget* page = PageControl1->currentWidget();
  if (page == TabSheet1) return PageSignal{synth::SineSignal{frequency_->Frequency()}};
  if (page == TabSheet2) {
    if (RadioButton1->isChecked()) return PageSignal{synth::NoiseSignal{synth::NoiseKind::White}};
    if (RadioButton2->isChecked()) return PageSignal{synth::NoiseSignal{synth::NoiseKind::Pink}};
    if (RadioButton3->isChecked()) return PageSignal{synth::NoiseSignal{synth::NoiseKind::Brown}};
  }
  if (page == TabSheet3) {
    // While a message says what is wrong, the loop is silent; the rebuild
    // that asked plays it again.
    if (isLooping() && !dualSine_->Accepts(SampleRate)) player_.Silence();
    return dualSine_->Signal(SampleRate);
  }
  if (page == TabSheet4) {
    if (RadioButton4->isChecked()) return PageSignal{synth::ImpulseSignal{synth::kPositivePeak}};
    if (RadioButton5->isChecked()) return PageSignal{synth::ImpulseSignal{synth::kNegativePeak}};
  }
  if (page == TabSheet5) return PageSignal{square_->Signal()};
  return std::nullopt;
}

// A refused dual sine still sets its data length: the loop then replays the
// samples the image holds over that length, as it always has.  The player
// keeps its own copy of the loop until PlayLoop, so a rebuild is never heard
// half done; PlayLoop ramps from the old loop into the new one on the same
// stream.
void TForm1::Regenerate() {
  if (!WaveImage) return;
  if (const std::optional<PageSignal> page = ActivePageSignal()) {
    SetDataLength(static_cast<std::int32_t>(synth::SignalDataLength(page->signal, SampleRate)));
    if (page->accepted) BuildSignal(page->signal);
  }
  if (ToolButton1->isChecked()) player_.PlayLoop(*WaveImage);
}

void TForm1::BuildSine() { BuildSignal(synth::SineSignal{frequency_->Frequency()}); }

// A new frequency while the loop plays is crossfaded in at the place that
// plays.  A rebuild says nothing of its samples until PlayLoop: told of them
// before, the player would crossfade into the new loop at the wrong place
// and then, a moment later, ramp into it again from its first sample.
void TForm1::RewriteSine() {
  BuildSine();
  player_.SamplesRewritten();
}

void TForm1::BuildSignal(const synth::Signal& signal) {
  if (!WaveImage) return;
  const auto samples = Scratch(synth::SignalDataLength(signal, SampleRate) / 2);
  synth::FillSignal(samples, signal, SampleRate);
  WriteSamples(samples);
  LoopSignal = signal;
  ToneChanged(signal);
  if (const auto* square = std::get_if<synth::SquareSignal>(&signal)) square_->ShowReadout(*square, SampleRate);
}

void TForm1::Kilps1Click() {
  // The player may still be looping: stop it before the image it reads goes.
  player_.Stop();
  WaveImage.reset();
  setEnabled(false);
  QCoreApplication::quit();
}
