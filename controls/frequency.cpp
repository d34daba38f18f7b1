// Frequency control of the sine page: the logarithmic slider, one-hertz steps,
// typed frequency and range.  Every change writes the caption of Label1 first
// and then rewrites the sine in place; the loop keeps playing.
#include <QLabel>
#include <QTabWidget>

#include "app/form1.h"
#include "controls/frequency_captions.h"
#include "controls/frequency_scale.h"
#include "platform/click_label.h"
#include "platform/dialogs.h"
#include "platform/int_text_qt.h"
#include "platform/scroll_bar.h"

namespace {

const QString kInputCaption = "Beállítás";

}  // namespace

QString FreqMinCaption(std::int32_t freqMin) { return "fmin=" + DecimalString(freqMin) + " Hz"; }
QString FreqMaxCaption(std::int32_t freqMax) { return "fmax=" + DecimalString(freqMax) + " Hz"; }

// The caption is the only record of the frequency.  It is written as plain
// decimal, except that a typed entry stands as typed, so every reading parses.
void TForm1::SetFrequencyCaption(std::int32_t frequency) { Label1->setText(DecimalString(frequency)); }
std::int32_t TForm1::SineFrequency() const { return ParseInteger(Label1->text()).value; }

void TForm1::ScrollBar1Change() {
  if (SliderSync) return;
  SetFrequencyCaption(SliderToFrequency(ScrollBar1->value(), FreqMin, FreqMax));
  BuildSine();
}

void TForm1::SyncSlider() {
  const std::int32_t position = FrequencyToSlider(SineFrequency(), FreqMin, FreqMax);
  SliderSync = true;
  ScrollBar1->setValue(position);
  SliderSync = false;
}

void TForm1::StepFrequency(char direction) {
  std::int32_t f = SineFrequency();
  if (direction == '+' && f < FreqMax) ++f;
  if (direction == '-' && f > FreqMin) --f;
  SetFrequencyCaption(f);
  SyncSlider();
  BuildSine();
}

void TForm1::SpeedButton1Click() { StepFrequency('-'); }
void TForm1::SpeedButton2Click() { StepFrequency('+'); }

void TForm1::FormKeyDown(int key, Qt::KeyboardModifiers modifiers) {
  if (PageControl1->currentWidget() != TabSheet1) return;
  if (!(modifiers & Qt::KeypadModifier)) return;  // the main block's + and - do nothing here
  if (key == Qt::Key_Minus) StepFrequency('-');
  if (key == Qt::Key_Plus) StepFrequency('+');
}

void TForm1::Label1Click() { AskFrequency(); }
void TForm1::Label2Click() { AskFrequency(); }

void TForm1::AskFrequency() {
  const QString caption = Label1->text();
  const QString text = dialogs_.InputBox(this, kInputCaption, "Új frekvencia (Hz):", caption);
  const ParsedInteger entry = ParseInteger(text);
  if (!entry.ok() || entry.value < FreqMin || entry.value > FreqMax) {
    ShowWrongValue(text);
    return;
  }
  if (text == caption) return;
  Label1->setText(text);  // stands as typed; every reader parses it
  SyncSlider();
  BuildSine();
}

void TForm1::StaticText1Click() {
  const QString text =
      dialogs_.InputBox(this, kInputCaption, "Kezdeti frekvencia (Hz):", DecimalString(FreqMin));
  const ParsedInteger entry = ParseInteger(text);
  if (!entry.ok() || entry.value <= 0 || entry.value >= FreqMax) {
    ShowWrongValue(text);
    return;
  }
  FreqMin = entry.value;
  StaticText1->setText(FreqMinCaption(FreqMin));
  if (SineFrequency() < FreqMin) {
    SetFrequencyCaption(FreqMin);
    SyncSlider();
    BuildSine();
  } else {
    SyncSlider();
  }
}

void TForm1::StaticText2Click() {
  const QString text =
      dialogs_.InputBox(this, kInputCaption, "Végső frekvencia (Hz):", DecimalString(FreqMax));
  const ParsedInteger entry = ParseInteger(text);
  if (!entry.ok() || entry.value > SampleRate / 2 || entry.value <= FreqMin) {
    ShowWrongValue(text);
    return;
  }
  FreqMax = entry.value;
  StaticText2->setText(FreqMaxCaption(FreqMax));
  if (FreqMax < SineFrequency()) {
    SetFrequencyCaption(FreqMax);
    SyncSlider();
    BuildSine();
  } else {
    SyncSlider();
  }
}
