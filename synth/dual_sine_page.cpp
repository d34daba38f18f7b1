// The dual-sine page: two typed frequencies, checked here, and the ratio.
#include <QLabel>

#include "app/form1.h"
#include "platform/edit.h"
#include "platform/int_text_qt.h"
#include "platform/sound_output.h"
#include "platform/up_down.h"
#include "synth/core/dual_sine.h"

namespace {

void DigitsAndBackspaceOnly(QChar& key) {
  if (key != QChar(8) && !(key >= QChar('0') && key <= QChar('9'))) key = QChar(0);
}

// The frequency typed into an edit, when the text is accepted whole and the
// frequency is allowed at this rate.
std::optional<std::int32_t> TypedFrequency(const Edit* edit, std::int32_t sampleRate) {
  const ParsedInteger entry = ParseInteger(edit->text());
  if (!entry.ok() || !synth::DualSineFrequencyAllowed(entry.value, sampleRate)) return std::nullopt;
  return entry.value;
}

}  // namespace

// Both entries are checked, each refusal is reported, and the focus ends on
// the last wrong entry.  While a message says what is wrong, the loop is
// silent; the rebuild that asked plays it again.
TForm1::PageSignal TForm1::DualSinePageSignal() {
  const std::optional<std::int32_t> first = TypedFrequency(Edit1, SampleRate);
  const std::optional<std::int32_t> second = TypedFrequency(Edit2, SampleRate);
  if ((!first || !second) && isLooping()) player_.Silence();
  if (!first) {
    ShowWrongValue(Edit1->text());
    Edit1->setFocus();
  }
  if (!second) {
    ShowWrongValue(Edit2->text());
    Edit2->setFocus();
  }
  const synth::DualSineSignal signal{first.value_or(0), second.value_or(0), UpDown1->Position()};
  return PageSignal{signal, first && second};
}

void TForm1::BuildDualSine() {
  if (!WaveImage) return;
  const PageSignal page = DualSinePageSignal();
  if (page.accepted) BuildSignal(page.signal);
}

void TForm1::Edit1KeyPress(QChar& key) { DigitsAndBackspaceOnly(key); }
void TForm1::Edit2KeyPress(QChar& key) { DigitsAndBackspaceOnly(key); }

void TForm1::UpDown1Click() {
  Label6->setText(DecimalString(UpDown1->Position()) + ":1");
}
