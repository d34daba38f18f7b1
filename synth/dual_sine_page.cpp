// SPDX-License-Identifier: GPL-3.0-or-later
#include "synth/dual_sine_page.h"

#include <QLabel>
#include <optional>

#include "synth/core/dual_sine.h"
#include "widgets/dialogs.h"
#include "widgets/edit.h"
#include "widgets/int_text_qt.h"
#include "widgets/up_down.h"

namespace {

// The frequency typed into an edit, when the text is accepted whole and the
// frequency is allowed at this rate.
std::optional<std::int32_t> TypedFrequency(const Edit* edit, std::int32_t sampleRate) {
  const ParsedInteger entry = ParseInteger(edit->text());
  // The order matters: the value is put to the rate check only once the text has parsed, so
  // unreadable text and a forbidden frequency both come back as an empty result.
  if (!entry.ok() || !synth::DualSineFrequencyAllowed(entry.value, sampleRate)) return std::nullopt;
  return entry.value;
}

}  // namespace

PageSignal DualSinePage::Signal(std::int32_t sampleRate) {
  const std::optional<std::int32_t> first = TypedFrequency(w_.first, sampleRate);
  if (!first) {
    ShowWrongValue(dialogs_, w_.first->window(), w_.first->text());
    w_.first->setFocus();
  }
  // The second entry is read even after the first was refused, which is why one call can report
  // two wrong values.
  const std::optional<std::int32_t> second = TypedFrequency(w_.second, sampleRate);
  if (!second) {
    ShowWrongValue(dialogs_, w_.second->window(), w_.second->text());
    w_.second->setFocus();
  }
  // A refused entry goes into the signal as 0, so the signal may be used only when the flag
  // returned beside it is true.
  const synth::DualSineSignal signal{first.value_or(0), second.value_or(0), w_.ratio->Position()};
  return PageSignal{signal, first && second};
}

// It goes through the same TypedFrequency as Signal, so the two cannot disagree about an entry.
bool DualSinePage::Accepts(std::int32_t sampleRate) const {
  return TypedFrequency(w_.first, sampleRate) && TypedFrequency(w_.second, sampleRate);
}

void DualSinePage::KeyPress(QChar& key) {
  constexpr QChar kBackspace(8);
  constexpr QChar kSelectAll(1);  // Ctrl+A: selects, so that what is typed next replaces the entry
  // A refused key is overwritten in place with the null character, since the caller reads the
  // outcome from its own variable.
  if (key != kBackspace && key != kSelectAll && !(key >= QChar('0') && key <= QChar('9'))) key = QChar(0);
}

void DualSinePage::RatioChanged() {
  w_.ratioCaption->setText(DecimalString(w_.ratio->Position()) + ":1");
}

void DualSinePage::Reset() {
  w_.first->setText("60");
  w_.second->setText("7000");
  // The caption must match the position set below; it is written directly, without relying on
  // RatioChanged being run.
  w_.ratioCaption->setText("4:1");
  w_.ratio->SetPosition(4);
}
