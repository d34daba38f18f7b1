// SPDX-License-Identifier: GPL-3.0-or-later
#include "pages/sweep_page.h"

#include <QGroupBox>
#include <QLabel>
#include <QToolButton>
#include <algorithm>
#include <cmath>

#include "widgets/dialogs.h"
#include "widgets/edit.h"
#include "widgets/int_text_qt.h"
#include "widgets/placement.h"
#include "widgets/radio_button.h"
#include "widgets/spin_edit.h"

namespace {

constexpr std::int32_t kStartFrequency = 20;
constexpr std::int32_t kEndFrequency = 20000;
constexpr std::int32_t kSeconds = 10;

// The frequency typed into an edit, when the text is accepted whole and lies
// within 1 .. half the rate.
std::optional<std::int32_t> TypedFrequency(const Edit* edit, std::int32_t sampleRate) {
  const ParsedInteger entry = ParseInteger(edit->text());
  // Both bounds are checked before the value is narrowed. At 48000 samples per second 24000
  // passes, while 0 and 24001 give no frequency.
  if (!entry.ok() || entry.value < synth::kMinSweepFrequency || entry.value > synth::MaxSweepFrequency(sampleRate))
    return std::nullopt;
  return static_cast<std::int32_t>(entry.value);
}

}  // namespace

SweepPage::SweepPage(Dialogs& dialogs) : GeneratorPage("TabSheet6"), dialogs_(dialogs) {
  QGroupBox* frame = MakeFrame(this, "GroupBox4", tr(" Söprés "), {6, 0, 289, 108});
  MakeLabel(frame, "Label12", tr("Kezdő frekvencia (Hz):"), {4, 16, 109, 13}, Qt::AlignRight);
  MakeLabel(frame, "Label13", tr("Végfrekvencia (Hz):"), {4, 40, 109, 13}, Qt::AlignRight);
  MakeLabel(frame, "Label14", tr("Időtartam (s):"), {4, 64, 109, 13}, Qt::AlignRight);
  MakeLabel(frame, "Label15", tr("Most:"), {4, 88, 109, 13}, Qt::AlignRight);
  start_ = Place(new Edit(frame), "Edit3", {116, 13, 57, 21});
  end_ = Place(new Edit(frame), "Edit4", {116, 37, 57, 21});
  for (Edit* edit : {start_, end_}) {
    edit->setMaxLength(5);
    edit->SetKeyPressHook(&DigitsOnly);
  }
  seconds_ = Place(new SpinEdit(frame), "SpinEdit3", {116, 61, 57, 22});
  seconds_->SetMaxLength(2);
  seconds_->SetMinValue(synth::kMinSweepSeconds);
  seconds_->SetMaxValue(synth::kMaxSweepSeconds);
  readout_ = MakeLabel(frame, "Label16", QString(), {116, 88, 81, 13});
  readout_->setFont(CourierNew(11));
  logarithmic_ = Place(new RadioButton(tr("Logaritmikus"), frame), "RadioButton6", {184, 14, 97, 17});
  linear_ = Place(new RadioButton(tr("Lineáris"), frame), "RadioButton7", {184, 32, 97, 17});
  QToolButton* ok = MakeSpeedButton(frame, "SpeedButton4", "Ok", {200, 56, 57, 22});
  hold_ = MakeSpeedButton(frame, "SpeedButton5", tr("Tartás"), {200, 82, 57, 22});
  // A virtual call from a constructor runs this class's own version, which is the one wanted. It
  // needs the fields created above, and it comes before the connections, so nothing is asked for
  // yet.
  Reset();
  ShowHeard(std::nullopt);
  // Signal to signal, with no check here: Signal does the checking when the rebuild reads the
  // page. Edits to the fields are not connected, so they wait for "Ok".
  connect(ok, &QToolButton::clicked, this, &GeneratorPage::RebuildWanted);
  connect(hold_, &QToolButton::clicked, this, [this] {
    // ShowHeard disables the button while there is no frequency; the test also keeps the empty
    // optional from being read.
    if (heard_) emit HoldWanted(*heard_);
  });
}

QString SweepPage::Caption() const { return tr("Söprés"); }

QList<QWidget*> SweepPage::FocusOrder() const { return {start_, end_, seconds_, logarithmic_, linear_}; }

synth::SweepScale SweepPage::Scale() const {
  return linear_->isChecked() ? synth::SweepScale::Linear : synth::SweepScale::Logarithmic;
}

std::int32_t SweepPage::Seconds() const {
  // Two digits can be typed, so 99 may stand in the box for a moment; it counts as 60, and 0 as 1.
  return std::clamp(seconds_->Value(), synth::kMinSweepSeconds, synth::kMaxSweepSeconds);
}

PageSignal SweepPage::Signal(std::int32_t sampleRate) {
  // A wrong start does not end the method, so one press of "Ok" reports both entries.
  const std::optional<std::int32_t> start = TypedFrequency(start_, sampleRate);
  if (!start) {
    ShowWrongValue(dialogs_, window(), start_->text());
    start_->setFocus();
  }
  // The end may lie below the start (a downward sweep), never on it.
  std::optional<std::int32_t> end = TypedFrequency(end_, sampleRate);
  // Equality is judged only when both entries are valid. With 500 and 500 the start stands and the
  // end is the one refused.
  if (end && start && *end == *start) end.reset();
  if (!end) {
    ShowWrongValue(dialogs_, window(), end_->text());
    end_->setFocus();
  }
  // The held duration is written back, so the box shows the length the sweep really gets.
  seconds_->SetValue(Seconds());
  // Zero only fills the place of a refused entry; accepted is then false, and the caller must look
  // at it before using the sweep.
  const synth::SweepSignal sweep{start.value_or(0), end.value_or(0), Seconds(), Scale()};
  return PageSignal{sweep, start && end};
}

bool SweepPage::Accepts(std::int32_t sampleRate) const {
  // The same tests as in Signal, but without messages, focus changes or writing back. A rule
  // changed in one must be changed in the other.
  const std::optional<std::int32_t> start = TypedFrequency(start_, sampleRate);
  const std::optional<std::int32_t> end = TypedFrequency(end_, sampleRate);
  return start && end && *start != *end;
}

void SweepPage::Reset() {
  start_->setText(QString::number(kStartFrequency));
  end_->setText(QString::number(kEndFrequency));
  seconds_->SetValue(kSeconds);
  logarithmic_->setChecked(true);
}

void SweepPage::FitRate(std::int32_t sampleRate) {
  const std::int32_t highest = synth::MaxSweepFrequency(sampleRate);
  for (Edit* edit : {start_, end_}) {
    const ParsedInteger entry = ParseInteger(edit->text());
    // At a rate of 8000 an entry of 20000 becomes 4000 and one of 20 stays. Text that does not
    // parse is left for Signal to report.
    if (entry.ok() && entry.value > highest) edit->setText(QString::number(highest));
  }
}

void SweepPage::ShowHeard(std::optional<double> frequency) {
  heard_.reset();
  // Rounded once and kept: 440.6 is shown as 441, and "Tartás" sends that same 441.
  if (frequency) heard_ = static_cast<std::int32_t>(std::lround(*frequency));
  readout_->setText(heard_ ? QString::number(*heard_) + " Hz" : QStringLiteral("–"));
  hold_->setEnabled(heard_.has_value());
}
