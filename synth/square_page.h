// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The square-wave page: two half-periods in samples, tied together while
// "Együtt" is ticked, and the frequency readout.
#include <cstdint>

#include "synth/core/signals.h"

class QCheckBox;
class QLabel;
class SpinEdit;

class SquarePage {
public:
  struct Widgets {
    SpinEdit* positive = nullptr;
    SpinEdit* negative = nullptr;
    QCheckBox* together = nullptr;
    QLabel* readout = nullptr;
  };

  explicit SquarePage(const Widgets& widgets) : w_(widgets) {}

  synth::SquareSignal Signal() const;
  void ShowReadout(const synth::SquareSignal& square, std::int32_t sampleRate);
  // A half-period's box changed: held within 1..48000; while "Együtt" is
  // ticked the negative half follows the positive one.  The caller rebuilds.
  void PositiveChanged();
  void NegativeChanged();
  void TogetherClicked();
  // 100 and 100 samples, tied.
  void Reset();

private:
  Widgets w_;
};
