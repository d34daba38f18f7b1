// SPDX-License-Identifier: GPL-3.0-or-later
#include "controls/frequency.h"

#include <algorithm>
#include <QWidget>

#include "controls/scales/frequency_scale.h"
#include "widgets/click_label.h"
#include "widgets/dialogs.h"
#include "widgets/int_text_qt.h"
#include "widgets/scroll_bar.h"

// Turns slider moves, one-hertz steps, typed entries and new limits into one frequency, then
// brings caption, slider and sine into line. Changes made here, other than by the slider itself,
// move the thumb through a guarded sync, so its handler cannot answer back. The limits keep 0 <
// freqMin_ < freqMax_, which the logarithmic scale needs. Reset and FitRate change the state
// without rewriting the sine, so that is left to their caller.
QString FreqMinCaption(std::int32_t freqMin) { return "fmin=" + DecimalString(freqMin) + " Hz"; }
QString FreqMaxCaption(std::int32_t freqMax) { return "fmax=" + DecimalString(freqMax) + " Hz"; }

FrequencyControl::FrequencyControl(const Widgets& widgets, Sine& sine, Dialogs& dialogs)
    : w_(widgets), sine_(sine), dialogs_(dialogs) {}

// Written as plain decimal, except that a typed entry stands as typed, so
// every reading parses.
void FrequencyControl::SetCaption(std::int32_t frequency) { w_.caption->setText(DecimalString(frequency)); }
std::int32_t FrequencyControl::Frequency() const { return ParseInteger(w_.caption->text()).value; }

void FrequencyControl::ShowWrongValue(const QString& text) {
  ::ShowWrongValue(dialogs_, w_.caption->window(), text);
}

void FrequencyControl::SliderMoved() {
  // Without this guard a sync would overwrite the caption with the rounded slider value: 1000 Hz
  // puts the thumb at 566, which reads back as 998.
  if (sliderSync_) return;
  SetCaption(SliderToFrequency(w_.slider->value(), freqMin_, freqMax_));
  sine_.RewriteSine();
}

void FrequencyControl::SyncSlider() {
  const std::int32_t position = FrequencyToSlider(Frequency(), freqMin_, freqMax_);
  sliderSync_ = true;
  w_.slider->setValue(position);
  sliderSync_ = false;
}

// The slider is coarser than one hertz: in 20..20000, going from 1000 to 1001 leaves it at 566,
// and only the caption holds the difference. At a limit the value stays, yet the sine is still
// rewritten.
void FrequencyControl::Step(char direction) {
  std::int32_t f = Frequency();
  if (direction == '+' && f < freqMax_) ++f;
  if (direction == '-' && f > freqMin_) --f;
  SetCaption(f);
  SyncSlider();
  sine_.RewriteSine();
}

void FrequencyControl::AskFrequency() {
  const QString caption = w_.caption->text();
  const QString text =
      dialogs_.InputBox(w_.caption->window(), tr("Beállítás"), tr("Új frekvencia (Hz):"), caption);
  const ParsedInteger entry = ParseInteger(text);
  if (!entry.ok() || entry.value < freqMin_ || entry.value > freqMax_) {
    ShowWrongValue(text);
    return;
  }
  // Texts are compared, not values, so the same number typed differently still replaces the
  // caption.
  if (text == caption) return;
  w_.caption->setText(text);  // stands as typed; every reader parses it
  SyncSlider();
  sine_.RewriteSine();
}

void FrequencyControl::SetFrequency(std::int32_t frequency) {
  frequency = std::clamp(frequency, freqMin_, freqMax_);
  if (frequency == Frequency()) return;
  SetCaption(frequency);
  SyncSlider();
  sine_.RewriteSine();
}

void FrequencyControl::AskMinimum() {
  const QString text = dialogs_.InputBox(w_.caption->window(), tr("Beállítás"),
                                         tr("Kezdeti frekvencia (Hz):"), DecimalString(freqMin_));
  const ParsedInteger entry = ParseInteger(text);
  // Zero or less would break the logarithms, and a minimum equal to the maximum would leave a
  // range of zero width to divide by.
  if (!entry.ok() || entry.value <= 0 || entry.value >= freqMax_) {
    ShowWrongValue(text);
    return;
  }
  freqMin_ = entry.value;
  w_.minCaption->setText(FreqMinCaption(freqMin_));
  if (Frequency() < freqMin_) {
    SetCaption(freqMin_);
    SyncSlider();
    sine_.RewriteSine();
  } else {
    // The frequency stands, but its place in the range moves: raising the minimum from 20 to 100
    // under a 20000 maximum takes 1000 Hz from position 566 to 435.
    SyncSlider();
  }
}

void FrequencyControl::AskMaximum() {
  const QString text = dialogs_.InputBox(w_.caption->window(), tr("Beállítás"),
                                         tr("Végső frekvencia (Hz):"), DecimalString(freqMax_));
  const ParsedInteger entry = ParseInteger(text);
  if (!entry.ok() || entry.value > sine_.CurrentSampleRate() / 2 || entry.value <= freqMin_) {
    ShowWrongValue(text);
    return;
  }
  freqMax_ = entry.value;
  w_.maxCaption->setText(FreqMaxCaption(freqMax_));
  if (freqMax_ < Frequency()) {
    SetCaption(freqMax_);
    SyncSlider();
    sine_.RewriteSine();
  } else {
    SyncSlider();
  }
}

void FrequencyControl::Reset() {
  w_.caption->setText("1000");
  freqMin_ = 20;
  w_.minCaption->setText("fmin=20 Hz");
  freqMax_ = 20000;
  w_.maxCaption->setText("fmax=20000 Hz");
  // The slider's own handler would compute a frequency from the position.
  sliderSync_ = true;
  // The position FrequencyToSlider gives for 1000 Hz in 20..20000.
  w_.slider->setValue(566);
  sliderSync_ = false;
}

void FrequencyControl::FitRate(std::int32_t sampleRate) {
  const std::int32_t half = sampleRate / 2;
  if (half >= freqMax_) return;
  freqMax_ = half;
  w_.maxCaption->setText(FreqMaxCaption(freqMax_));
  // Keeps the range at least one hertz wide: with 12000..20000 at a rate of 22050, the maximum
  // drops to 11025 and the minimum to 11024.
  if (freqMin_ >= freqMax_) {
    freqMin_ = freqMax_ - 1;
    w_.minCaption->setText(FreqMinCaption(freqMin_));
  }
  if (Frequency() > freqMax_) SetCaption(freqMax_);
}
