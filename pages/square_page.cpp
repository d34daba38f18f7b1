// SPDX-License-Identifier: GPL-3.0-or-later
#include "pages/square_page.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLocale>
#include <algorithm>

#include "synth/core/square.h"
#include "widgets/placement.h"
#include "widgets/spin_edit.h"

namespace {

// A half-period as the square generator may use it: the spin edit's value,
// held to 1..48000 even while a typed text is out of range for a moment.
std::int32_t HalfPeriod(const SpinEdit* box) {
  // A text of 60000 gives 48000 and one of 0 gives 1, so Signal can be called at any moment of
  // typing.
  return std::clamp<std::int32_t>(box->Value(), synth::kMinHalfPeriod, synth::kMaxHalfPeriod);
}

// Each step reads the value afresh: setting it changes the text, which runs
// the box's change handler again, nested, before the step returns.
void KeepWithinLimits(SpinEdit* box) {
  // A value already at the minimum is written again too, while the strict test below leaves 48000
  // alone.
  if (box->Value() <= synth::kMinHalfPeriod) box->SetValue(synth::kMinHalfPeriod);
  if (box->Value() > synth::kMaxHalfPeriod) box->SetValue(synth::kMaxHalfPeriod);
}

}  // namespace

SquarePage::SquarePage() : GeneratorPage("TabSheet5") {
  QGroupBox* frame = MakeFrame(this, "GroupBox3", tr(" Paraméterek "), {6, 0, 289, 108});
  MakeLabel(frame, "Label8", tr("Pozitív félperiódus (minta):"), {8, 18, 129, 13}, Qt::AlignRight);
  MakeLabel(frame, "Label9", tr("Negatív félperiódus (minta):"), {8, 50, 129, 13}, Qt::AlignRight);
  MakeLabel(frame, "Label10", tr("Frekvencia:"), {8, 82, 129, 13}, Qt::AlignRight);
  readout_ = MakeLabel(frame, "Label11", QString(), {140, 82, 81, 13}, Qt::AlignRight);
  readout_->setFont(CourierNew(11));
  positive_ = Place(new SpinEdit(frame), "SpinEdit1", {144, 16, 57, 22});
  negative_ = Place(new SpinEdit(frame), "SpinEdit2", {144, 48, 57, 22});
  for (SpinEdit* box : {positive_, negative_}) {
    // Five characters are enough for 48000 but also let 99999 be typed, which the change handlers
    // then bring back.
    box->SetMaxLength(5);
    box->SetMinValue(1);
    box->SetMaxValue(48000);
    box->SetValue(100);
  }
  // The tick box is not connected yet, so its effect on the negative box is set by hand to match
  // the tick below.
  negative_->setEnabled(false);
  together_ = Place(new QCheckBox(tr("Együtt"), frame), "CheckBox1", {216, 18, 65, 17});
  together_->setChecked(true);
  // The limits are applied before the rebuild is asked for. While the halves are tied, a new
  // negative value runs the other handler nested, so one edit can ask for two rebuilds.
  connect(positive_, &SpinEdit::Change, this, [this] {
    PositiveChanged();
    emit RebuildWanted();
  });
  connect(negative_, &SpinEdit::Change, this, [this] {
    NegativeChanged();
    emit RebuildWanted();
  });
  connect(together_, &QCheckBox::toggled, this, &SquarePage::TogetherClicked);
}

QString SquarePage::Caption() const { return tr("Négyszög"); }

QList<QWidget*> SquarePage::FocusOrder() const { return {positive_, negative_, together_}; }

PageSignal SquarePage::Signal(std::int32_t) {
  return PageSignal{synth::SquareSignal{HalfPeriod(positive_), HalfPeriod(negative_)}};
}

void SquarePage::ShowBuilt(const synth::Signal& signal, std::int32_t sampleRate) {
  // Signals from other pages arrive here too; they leave the last square's readout standing.
  const auto* square = std::get_if<synth::SquareSignal>(&signal);
  if (!square) return;
  // The decimal sign follows the default locale, for instance a comma in Hungarian.
  const QString separator = QLocale().decimalPoint();
  readout_->setText(QString::fromStdString(synth::SquareReadout(
      synth::SquareFrequency(sampleRate, square->positive, square->negative), separator.toStdString())));
}

void SquarePage::PositiveChanged() {
  KeepWithinLimits(positive_);
  // Read after the limits were applied: 60000 typed above ends as 48000 in both boxes.
  if (together_->isChecked()) negative_->SetValue(positive_->Value());
}

void SquarePage::NegativeChanged() { KeepWithinLimits(negative_); }

void SquarePage::TogetherClicked() {
  negative_->setEnabled(!together_->isChecked());
  // Ticking overwrites the negative half at once. Unticking changes no number, so editing goes on
  // from the shared value.
  if (together_->isChecked()) negative_->SetValue(positive_->Value());
}

void SquarePage::Reset() {
  positive_->SetValue(100);
  // Needed when the halves are not tied, since the negative box then does not follow the line
  // above.
  negative_->SetValue(100);
  together_->setChecked(true);
  negative_->setEnabled(false);
}
