// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The dual-sine page: two typed frequencies, checked when "Ok" rebuilds, and
// the ratio of their amplitudes.
#include "pages/generator_page.h"

class Dialogs;
class Edit;
class QLabel;
class UpDown;

class DualSinePage final : public GeneratorPage {
  Q_OBJECT
public:
  explicit DualSinePage(Dialogs& dialogs);

  QString Caption() const override;
  // Both entries are checked, each refusal is reported, and the focus ends on
  // the last wrong entry.
  PageSignal Signal(std::int32_t sampleRate) override;
  bool Accepts(std::int32_t sampleRate) const override;
  // 60 Hz and 7000 Hz at 4:1.
  void Reset() override;
  QList<QWidget*> FocusOrder() const override;

private:
  void RatioChanged();

  Edit* first_ = nullptr;
  Edit* second_ = nullptr;
  UpDown* ratio_ = nullptr;
  QLabel* ratioCaption_ = nullptr;  // "4:1"
  Dialogs& dialogs_;
};
