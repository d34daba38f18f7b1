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

void TForm1::BuildSquare() {
  if (!WaveImage) return;
  const std::int32_t positive = SquareHalfPeriod(SpinEdit1);
  const std::int32_t negative = SquareHalfPeriod(SpinEdit2);
  const auto samples = Scratch(std::size_t(positive + negative));
  synth::FillSquare(samples, positive, negative);
  WriteSamples(samples);
  const QString separator = QLocale().decimalPoint();
  Label11->setText(QString::fromStdString(synth::SquareReadout(
      synth::SquareFrequency(SampleRate, positive, negative), separator.toStdString())));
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
