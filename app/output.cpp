// SPDX-License-Identifier: GPL-3.0-or-later
// The way to the output device: the speaker's picture when no sound reaches
// one, and the sound-output window.
#include <QAction>
#include <QToolButton>

#include "app/main_window.h"
#include "info/output_window.h"
#include "sound/model/sound_output.h"

namespace {

// The tone the device must carry; noise and impulses have none.  A square's
// is its fundamental: its harmonics lie higher still.
std::optional<double> HighestTone(const synth::Signal& signal, std::int32_t sampleRate) {
  using Tone = std::optional<double>;
  return std::visit(
      synth::Overloaded{
          [](const synth::SineSignal& sine) -> Tone { return sine.frequency; },
          [](const synth::DualSineSignal& dual) -> Tone { return std::max(dual.first, dual.second); },
          [](const synth::NoiseSignal&) -> Tone { return std::nullopt; },
          [](const synth::ImpulseSignal&) -> Tone { return std::nullopt; },
          [&](const synth::SquareSignal& square) -> Tone {
            return double(sampleRate) / (square.positive + square.negative);
          },
          [](const synth::SweepSignal& sweep) -> Tone { return std::max(sweep.start, sweep.end); },
      },
      signal);
}

bool NoSoundReachesADevice(OutputStatus status) {
  return status != OutputStatus::Idle && status != OutputStatus::Playing;
}

}  // namespace

void MainWindow::ShowOutputWindow() {
  if (!outputWindow_) {
    outputWindow_ = new OutputWindow(this);
    outputWindow_->SetToneFrequency(toneFrequency_);
    outputWindow_->SetChannels(channels_);
  }
  outputWindow_->ShowPath(player_.CurrentOutputPath());
  outputWindow_->show();
  outputWindow_->raise();
  outputWindow_->activateWindow();
}

void MainWindow::OutputPathChanged(const OutputPath& path) {
  ShowSpeakerState(path.status);
  if (outputWindow_) outputWindow_->ShowPath(path);
}

// While a stream is on its way (Idle with the button down) the picture stays
// as it is: a fault stays shown until the next stream plays or fails.  The
// button's own state is the user's wish and is never changed here.
void MainWindow::ShowSpeakerState(OutputStatus status) {
  if (!speaker_->isChecked()) {
    speaker_->setToolTip({});
  } else if (status == OutputStatus::Playing) {
    SetSpeakerPicture(1);
    speaker_->setToolTip({});
  } else if (NoSoundReachesADevice(status)) {
    SetSpeakerPicture(2);
    speaker_->setToolTip(OutputStatusText(status));
  }
}

void MainWindow::ToneChanged(const synth::Signal& signal) {
  toneFrequency_ = HighestTone(signal, sampleRate_);
  if (outputWindow_) outputWindow_->SetToneFrequency(toneFrequency_);
}
