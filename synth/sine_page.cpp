// The sine generator and the dual-sine page.
#include <QLabel>

#include "app/form1.h"
#include "app/int_text_qt.h"
#include "platform/click_label.h"
#include "platform/dialogs.h"
#include "platform/edit.h"
#include "platform/up_down.h"
#include "synth/core/dual_sine.h"
#include "synth/core/sine.h"

namespace {

void DigitsAndBackspaceOnly(QChar& key) {
  if (key != QChar(8) && !(key >= QChar('0') && key <= QChar('9'))) key = QChar(0);
}

}  // namespace

std::int32_t TForm1::SineFrequency() const { return ParseInteger(Label1->text()).value; }

void TForm1::BuildSine() {
  if (!WaveImage) return;
  const auto samples = Scratch(std::size_t(SampleRate));
  synth::FillSine(samples, SineFrequency(), SampleRate);
  WriteSamples(samples);
}

void TForm1::BuildDualSine() {
  if (!WaveImage) return;
  const synth::DualSineEntries entries =
      synth::CheckDualSineEntries(ParseInteger(Edit1->text()), ParseInteger(Edit2->text()), SampleRate);
  if (entries.firstWrong) {
    ShowWrongValue(Edit1->text());
    Edit1->setFocus();
  }
  if (entries.secondWrong) {
    ShowWrongValue(Edit2->text());
    Edit2->setFocus();
  }
  if (!entries.ok()) return;
  const auto samples = Scratch(std::size_t(SampleRate));
  synth::FillDualSine(samples, entries.f1, entries.f2, UpDown1->Position(), SampleRate);
  WriteSamples(samples);
}

void TForm1::Edit1KeyPress(QChar& key) { DigitsAndBackspaceOnly(key); }
void TForm1::Edit2KeyPress(QChar& key) { DigitsAndBackspaceOnly(key); }

void TForm1::UpDown1Click() {
  Label6->setText(DecimalString(UpDown1->Position()) + ":1");
}
