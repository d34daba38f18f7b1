// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The sine page's frequency control: the logarithmic slider, one-hertz steps,
// the typed frequency and its range.  The caption of the frequency label is
// the only record of the frequency; every change writes it first and then
// asks for the sine to be rewritten in place (the loop keeps playing).
#include <QCoreApplication>
#include <QString>
#include <cstdint>

class ClickLabel;
class Dialogs;
class ScrollBar;

class FrequencyControl {
  Q_DECLARE_TR_FUNCTIONS(FrequencyControl)

public:
  // What the control needs of the window: the rate that bounds the range, and
  // a rewrite of the sine at the caption's frequency.
  class Sine {
  public:
    virtual ~Sine() = default;
    virtual std::int32_t CurrentSampleRate() const = 0;
    virtual void RewriteSine() = 0;
  };
  struct Widgets {
    ScrollBar* slider = nullptr;
    ClickLabel* caption = nullptr;     // the frequency, as the text of the label
    ClickLabel* minCaption = nullptr;  // "fmin=20 Hz"
    ClickLabel* maxCaption = nullptr;  // "fmax=20000 Hz"
  };

  FrequencyControl(const Widgets& widgets, Sine& sine, Dialogs& dialogs);

  std::int32_t Frequency() const;
  std::int32_t FreqMin() const { return freqMin_; }
  std::int32_t FreqMax() const { return freqMax_; }
  bool SliderSync() const { return sliderSync_; }

  void SliderMoved();           // the slider's position sets the frequency
  void Step(char direction);    // '+' or '-': one hertz within the range
  void AskFrequency();          // the input box for the frequency
  // The frequency set as if typed, held within the range.
  void SetFrequency(std::int32_t frequency);
  void AskMinimum();            // ... for the bottom of the range
  void AskMaximum();            // ... for its top, at most half the rate
  // Back to 1000 Hz in 20..20000 Hz, the slider set without a rewrite.
  void Reset();
  // The range pulled down to half the rate where it lies above; no rewrite.
  void FitRate(std::int32_t sampleRate);

private:
  void SetCaption(std::int32_t frequency);
  void SyncSlider();
  void ShowWrongValue(const QString& text);

  Widgets w_;
  Sine& sine_;
  Dialogs& dialogs_;
  std::int32_t freqMin_ = 20;
  std::int32_t freqMax_ = 20000;
  bool sliderSync_ = false;  // set while the slider is moved to match the caption
};

// The captions of the range, "fmin=20 Hz" and "fmax=20000 Hz".
QString FreqMinCaption(std::int32_t freqMin);
QString FreqMaxCaption(std::int32_t freqMax);
