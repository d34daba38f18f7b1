// SPDX-License-Identifier: GPL-3.0-or-later
// The speaker button, the rebuild and the exit command.
#include <QApplication>
#include <QTabWidget>
#include <QToolButton>

#include "app/main_window.h"
#include "pages/generator_page.h"
#include "sound/model/sound_output.h"

void MainWindow::SpeakerClicked() {
  if (!image_) return;
  if (speaker_->isChecked()) {
    SetSpeakerPicture(1);
    // A sweep under way starts playing once it is whole (SweepReady).
    if (!sweepBuild_) player_.PlayLoop(CurrentLoop());
    if (sweepImage_) heardTimer_.start();
  } else {
    SetSpeakerPicture(0);
    player_.Stop();
    handedPart_ = false;  // a sweep under way is handed whole, if at all
  }
  ShowSpeakerState(player_.CurrentOutputPath().status);
}

// A refused dual sine still sets its data length: the loop then replays the
// samples the image holds over that length, as it always has.  While a
// message says what is wrong the loop is silent; the rebuild that asked plays
// it again.  The player keeps its own copy of the loop until PlayLoop, so a
// rebuild is never heard half done; PlayLoop ramps from the old loop into the
// new one on the same stream.
void MainWindow::Regenerate() {
  if (!image_) return;
  GeneratorPage* page = ActivePage();
  if (isLooping() && !page->Accepts(sampleRate_)) player_.Silence();
  const PageSignal selected = page->Signal(sampleRate_);
  if (const auto* sweep = std::get_if<synth::SweepSignal>(&selected.signal)) {
    if (selected.accepted) StartSweep(*sweep);
    else if (isLooping()) player_.PlayLoop(CurrentLoop());
    return;
  }
  SetDataLength(*image_, static_cast<std::uint32_t>(synth::SignalDataLength(selected.signal, sampleRate_)));
  if (selected.accepted) BuildSignal(selected.signal);
  if (isLooping()) player_.PlayLoop(*image_);
  DropSweep();  // once the player has let go of it
}

const LoopImage& MainWindow::CurrentLoop() const {
  if (sweepImage_) return *sweepImage_;
  return *image_;
}

// A new frequency while the loop plays is crossfaded in at the place that
// plays.  A rebuild says nothing of its samples until PlayLoop: told of them
// before, the player would crossfade into the new loop at the wrong place
// and then, a moment later, ramp into it again from its first sample.
void MainWindow::Rewrite(GeneratorPage& page) {
  BuildSignal(page.Signal(sampleRate_).signal);
  // A sweep that plays is in an image of its own, which this leaves alone.
  if (!sweepImage_) player_.SamplesRewritten();
}

void MainWindow::BuildSignal(const synth::Signal& signal) {
  if (!image_) return;
  const auto samples = Scratch(synth::SignalDataLength(signal, sampleRate_) / 2);
  synth::FillSignal(samples, signal, sampleRate_);
  image_->Seek(WaveImage::kHeaderSize);
  image_->WriteSamples(samples);
  loopSignal_ = signal;
  ToneChanged(signal);
  for (GeneratorPage* each : pages_) each->ShowBuilt(signal, sampleRate_);
}

void MainWindow::Quit() {
  // The player may still be looping: stop it before the image it reads goes.
  player_.Stop();
  DropSweep();
  image_.reset();
  setEnabled(false);
  QCoreApplication::quit();
}
