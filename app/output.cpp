// SPDX-License-Identifier: GPL-3.0-or-later
// The way to the output device: the speaker's picture when no sound reaches
// one, and the sound-output window.
#include <QAction>
#include <QToolButton>

#include "app/form1.h"
#include "info/output_window.h"
#include "sound/sound_output.h"

namespace {

// The tone the device must carry; noise and impulses have none.  A square's
// is its fundamental: its harmonics lie higher still.
std::optional<double> HighestTone(const synth::Signal& signal, std::int32_t sampleRate) {
  if (const auto* sine = std::get_if<synth::SineSignal>(&signal)) return sine->frequency;
  if (const auto* dual = std::get_if<synth::DualSineSignal>(&signal)) return std::max(dual->first, dual->second);
  if (const auto* square = std::get_if<synth::SquareSignal>(&signal))
    return double(sampleRate) / (square->positive + square->negative);
  return std::nullopt;
}

bool NoSoundReachesADevice(OutputStatus status) {
  return status != OutputStatus::Idle && status != OutputStatus::Playing;
}

}  // namespace

void TForm1::Hangkimenet1Click() {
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

void TForm1::OutputPathChanged(const OutputPath& path) {
  ShowSpeakerState(path.status);
  if (outputWindow_) outputWindow_->ShowPath(path);
}

// While a stream is on its way (Idle with the button down) the picture stays
// as it is: a fault stays shown until the next stream plays or fails.  The
// button's own state is the user's wish and is never changed here.
void TForm1::ShowSpeakerState(OutputStatus status) {
  if (!ToolButton1->isChecked()) {
    ToolButton1->setToolTip({});
  } else if (status == OutputStatus::Playing) {
    SetSpeakerPicture(1);
    ToolButton1->setToolTip({});
  } else if (NoSoundReachesADevice(status)) {
    SetSpeakerPicture(2);
    ToolButton1->setToolTip(OutputStatusText(status));
  }
}

void TForm1::ToneChanged(const synth::Signal& signal) {
  toneFrequency_ = HighestTone(signal, SampleRate);
  if (outputWindow_) outputWindow_->SetToneFrequency(toneFrequency_);
}
