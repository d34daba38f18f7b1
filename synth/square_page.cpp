// The square-wave page: two half-periods in samples, tied together while
// "Együtt" is ticked, and the frequency readout.
#include <QCheckBox>
#include <QLabel>
#include <QLocale>
#include <algorithm>

#include "app/form1.h"
#include "platform/spin_edit.h"
#include "synth/core/square.h"

std::int32_t TForm1::SquareHalfPeriod(const SpinEdit* box) {
  return std::clamp<std::int32_t>(box->Value(), synth::kMinHalfPeriod, synth::kMaxHalfPeriod);
}

synth::SquareSignal TForm1::SquarePageSignal() const {
  return synth::SquareSignal{SquareHalfPeriod(SpinEdit1), SquareHalfPeriod(SpinEdit2)};
}

void TForm1::BuildSquare() { BuildSignal(SquarePageSignal()); }

void TForm1::ShowSquareReadout(const synth::SquareSignal& square) {
  const QString separator = QLocale().decimalPoint();
  Label11->setText(QString::fromStdString(synth::SquareReadout(
      synth::SquareFrequency(SampleRate, square.positive, square.negative), separator.toStdString())));
}

namespace {

// Each step reads the value afresh: setting it changes the text, which runs
// the box's change handler again, nested, before the step returns.
void KeepWithinLimits(SpinEdit* box) {
  if (box->Value() <= synth::kMinHalfPeriod) box->SetValue(synth::kMinHalfPeriod);
  if (box->Value() > synth::kMaxHalfPeriod) box->SetValue(synth::kMaxHalfPeriod);
}

}  // namespace

void TForm1::SpinEdit1Change() {
  KeepWithinLimits(SpinEdit1);
  if (CheckBox1->isChecked()) SpinEdit2->SetValue(SpinEdit1->Value());
  Regenerate();
}

void TForm1::SpinEdit2Change() {
  KeepWithinLimits(SpinEdit2);
  Regenerate();
}

void TForm1::CheckBox1Click() {
  SpinEdit2->setEnabled(!CheckBox1->isChecked());
  if (CheckBox1->isChecked()) SpinEdit2->SetValue(SpinEdit1->Value());
}
