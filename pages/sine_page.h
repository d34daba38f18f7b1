// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The sine page: the frequency as a caption, a logarithmic slider, one-hertz
// steps (also from the keypad's + and -) and the range, all through the
// frequency control.  A new frequency is rewritten into the playing loop in
// place; the sine is never rebuilt from its first sample for it.
#include <memory>

#include "controls/frequency.h"
#include "pages/generator_page.h"

class Dialogs;

class SinePage final : public GeneratorPage, private FrequencyControl::Sine {
  Q_OBJECT
public:
  explicit SinePage(Dialogs& dialogs);
  ~SinePage() override;

  std::int32_t FreqMin() const { return frequency_->FreqMin(); }
  std::int32_t FreqMax() const { return frequency_->FreqMax(); }
  bool SliderSync() const { return frequency_->SliderSync(); }
  // The frequency as if typed (caption and slider), held within the range.
  void ShowFrequency(std::int32_t frequency) { frequency_->SetFrequency(frequency); }

  QString Caption() const override;
  PageSignal Signal(std::int32_t sampleRate) override;
  void Reset() override;
  void FitRate(std::int32_t sampleRate) override;
  void PreviewKey(int key, Qt::KeyboardModifiers modifiers) override;
  QList<QWidget*> FocusOrder() const override;

private:
  // FrequencyControl::Sine
  std::int32_t CurrentSampleRate() const override { return sampleRate_; }
  void RewriteSine() override { emit RewriteWanted(); }

  FrequencyControl::Widgets CreateControls();

  std::int32_t sampleRate_ = 48000;
  std::unique_ptr<FrequencyControl> frequency_;
};
