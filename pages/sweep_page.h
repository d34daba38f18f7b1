// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The sweep page: a sine that glides from the start frequency to the end
// frequency over a whole number of seconds, logarithmically or linearly.
// "Ok" rebuilds; the readout shows the frequency being heard while the sweep
// plays, and "Tartás" asks for a steady sine at that frequency.
#include <optional>

#include "pages/generator_page.h"
#include "synth/core/sweep.h"

class Dialogs;
class Edit;
class QLabel;
class QToolButton;
class RadioButton;
class SpinEdit;

class SweepPage final : public GeneratorPage {
  Q_OBJECT
public:
  explicit SweepPage(Dialogs& dialogs);

  QString Caption() const override;
  // Both frequencies are checked (whole hertz, 1 to half the rate, not equal
  // to each other); each refusal is reported and the focus ends on the last
  // wrong entry.  The duration is held within 1..60 s.
  PageSignal Signal(std::int32_t sampleRate) override;
  bool Accepts(std::int32_t sampleRate) const override;
  // 20 Hz to 20000 Hz in 10 s, logarithmic.
  void Reset() override;
  // Both frequencies held within half the new rate.
  void FitRate(std::int32_t sampleRate) override;
  QList<QWidget*> FocusOrder() const override;

  // The frequency being heard now, or none while the sweep does not play.
  void ShowHeard(std::optional<double> frequency);
  // The readout's frequency as "Tartás" holds it: whole hertz.
  std::optional<std::int32_t> HeardFrequency() const { return heard_; }

signals:
  // "Tartás": a steady sine at the frequency the readout shows.
  void HoldWanted(std::int32_t frequency);

private:
  synth::SweepScale Scale() const;
  std::int32_t Seconds() const;

  Edit* start_ = nullptr;
  Edit* end_ = nullptr;
  SpinEdit* seconds_ = nullptr;
  RadioButton* logarithmic_ = nullptr;
  RadioButton* linear_ = nullptr;
  QLabel* readout_ = nullptr;
  QToolButton* hold_ = nullptr;
  std::optional<std::int32_t> heard_;
  Dialogs& dialogs_;
};
