// SPDX-License-Identifier: GPL-3.0-or-later
#include "pages/dual_sine_page.h"

#include <QGroupBox>
#include <QLabel>
#include <QToolButton>
#include <optional>

#include "synth/core/dual_sine.h"
#include "widgets/dialogs.h"
#include "widgets/edit.h"
#include "widgets/int_text_qt.h"
#include "widgets/placement.h"
#include "widgets/up_down.h"

namespace {

// The frequency typed into an edit, when the text is accepted whole and the
// frequency is allowed at this rate.
std::optional<std::int32_t> TypedFrequency(const Edit* edit, std::int32_t sampleRate) {
  // Both tests must pass, and the second depends on the rate, so a text accepted at one sample
  // rate may be refused at another.
  const ParsedInteger entry = ParseInteger(edit->text());
  if (!entry.ok() || !synth::DualSineFrequencyAllowed(entry.value, sampleRate)) return std::nullopt;
  return entry.value;
}

}  // namespace

DualSinePage::DualSinePage(Dialogs& dialogs) : GeneratorPage("TabSheet3"), dialogs_(dialogs) {
  QGroupBox* frame = MakeFrame(this, "GroupBox2", tr(" Összetevők "), {6, 0, 289, 108});
  MakeLabel(frame, "Label3", tr("1. frekvencia (Hz):"), {8, 18, 97, 13}, Qt::AlignRight);
  MakeLabel(frame, "Label4", tr("2. frekvencia (Hz):"), {8, 50, 97, 13}, Qt::AlignRight);
  MakeLabel(frame, "Label5", tr("Amplitúdók aránya:"), {8, 82, 97, 13}, Qt::AlignRight);
  ratioCaption_ = MakeLabel(frame, "Label6", "4:1", {112, 80, 32, 13}, Qt::AlignHCenter);
  ratioCaption_->setFont(CourierNew(16, true));
  first_ = Place(new Edit(frame), "Edit1", {112, 16, 57, 21});
  second_ = Place(new Edit(frame), "Edit2", {112, 48, 57, 21});
  for (Edit* edit : {first_, second_}) {
    // Five characters keep a typed number at 99999 or below; the text is still parsed and checked
    // whenever a signal is wanted.
    edit->setMaxLength(5);
    edit->SetKeyPressHook(&DigitsOnly);
  }
  // Reset repeats these start values, the ratio 4 and its caption "4:1"; change them in both
  // places.
  first_->setText("60");
  second_->setText("7000");
  ratio_ = Place(new UpDown(frame), "UpDown1", {152, 76, 17, 25});
  ratio_->SetRange(1, 9);
  ratio_->SetPosition(4);
  QToolButton* ok = MakeSpeedButton(frame, "SpeedButton3", "Ok", {200, 76, 57, 25});
  // Moving the ratio only updates its caption. The new value enters the loop when Signal is next
  // called, for example after Ok.
  connect(ratio_, &UpDown::Click, this, &DualSinePage::RatioChanged);
  connect(ok, &QToolButton::clicked, this, &GeneratorPage::RebuildWanted);
}

QString DualSinePage::Caption() const { return tr("Dual szinusz"); }

QList<QWidget*> DualSinePage::FocusOrder() const { return {first_, second_}; }

// The fields are checked one after the other without an early return, so two wrong entries give
// two messages and leave the focus in the second. A refused frequency becomes 0 in the signal, and
// the flag beside it is then false, so the caller must look at the flag before using the signal.
PageSignal DualSinePage::Signal(std::int32_t sampleRate) {
  const std::optional<std::int32_t> first = TypedFrequency(first_, sampleRate);
  if (!first) {
    ShowWrongValue(dialogs_, first_->window(), first_->text());
    first_->setFocus();
  }
  const std::optional<std::int32_t> second = TypedFrequency(second_, sampleRate);
  if (!second) {
    ShowWrongValue(dialogs_, second_->window(), second_->text());
    second_->setFocus();
  }
  const synth::DualSineSignal signal{first.value_or(0), second.value_or(0), ratio_->Position()};
  return PageSignal{signal, first && second};
}

// The same test as in Signal, but silent: no message and no change of focus.
bool DualSinePage::Accepts(std::int32_t sampleRate) const {
  return TypedFrequency(first_, sampleRate) && TypedFrequency(second_, sampleRate);
}

void DualSinePage::RatioChanged() {
  ratioCaption_->setText(DecimalString(ratio_->Position()) + ":1");
}

void DualSinePage::Reset() {
  first_->setText("60");
  second_->setText("7000");
  // Set directly, so the caption is right whether or not SetPosition reports a click.
  ratioCaption_->setText("4:1");
  ratio_->SetPosition(4);
}
