// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The square-wave page: two half-periods in samples, tied together while
// "Együtt" is ticked, and the frequency readout.  A change of either
// half-period rebuilds the loop.
#include "pages/generator_page.h"

class QCheckBox;
class QLabel;
class SpinEdit;

class SquarePage final : public GeneratorPage {
  Q_OBJECT
public:
  SquarePage();

  QString Caption() const override;
  PageSignal Signal(std::int32_t sampleRate) override;
  // 100 and 100 samples, tied.
  void Reset() override;
  // The readout follows every square built.
  void ShowBuilt(const synth::Signal& signal, std::int32_t sampleRate) override;
  QList<QWidget*> FocusOrder() const override;

private:
  // A half-period's box changed: held within 1..48000; while "Együtt" is
  // ticked the negative half follows the positive one.
  void PositiveChanged();
  void NegativeChanged();
  void TogetherClicked();

  SpinEdit* positive_ = nullptr;
  SpinEdit* negative_ = nullptr;
  QCheckBox* together_ = nullptr;
  QLabel* readout_ = nullptr;
};
