// SPDX-License-Identifier: GPL-3.0-or-later
#include "synth/square_page.h"

#include <QCheckBox>
#include <QLabel>
#include <QLocale>
#include <algorithm>

#include "synth/core/square.h"
#include "widgets/spin_edit.h"

namespace {

// A half-period as the square generator may use it: the spin edit's value,
// held to 1..48000 even while a typed text is out of range for a moment.
std::int32_t HalfPeriod(const SpinEdit* box) {
  return std::clamp<std::int32_t>(box->Value(), synth::kMinHalfPeriod, synth::kMaxHalfPeriod);
}

// Each step reads the value afresh: setting it changes the text, which runs
// the box's change handler again, nested, before the step returns.
void KeepWithinLimits(SpinEdit* box) {
  if (box->Value() <= synth::kMinHalfPeriod) box->SetValue(synth::kMinHalfPeriod);
  if (box->Value() > synth::kMaxHalfPeriod) box->SetValue(synth::kMaxHalfPeriod);
}

}  // namespace

synth::SquareSignal SquarePage::Signal() const {
  return synth::SquareSignal{HalfPeriod(w_.positive), HalfPeriod(w_.negative)};
}

void SquarePage::ShowReadout(const synth::SquareSignal& square, std::int32_t sampleRate) {
  const QString separator = QLocale().decimalPoint();
  w_.readout->setText(QString::fromStdString(synth::SquareReadout(
      synth::SquareFrequency(sampleRate, square.positive, square.negative), separator.toStdString())));
}

void SquarePage::PositiveChanged() {
  KeepWithinLimits(w_.positive);
  if (w_.together->isChecked()) w_.negative->SetValue(w_.positive->Value());
}

void SquarePage::NegativeChanged() { KeepWithinLimits(w_.negative); }

void SquarePage::TogetherClicked() {
  w_.negative->setEnabled(!w_.together->isChecked());
  if (w_.together->isChecked()) w_.negative->SetValue(w_.positive->Value());
}

void SquarePage::Reset() {
  w_.positive->SetValue(100);
  w_.negative->SetValue(100);
  w_.together->setChecked(true);
  w_.negative->setEnabled(false);
}
