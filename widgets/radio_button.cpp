// SPDX-License-Identifier: GPL-3.0-or-later
#include "widgets/radio_button.h"

RadioButton::RadioButton(const QString& text, QWidget* parent) : QRadioButton(text, parent) {
  // QAbstractButton unchecks the previously checked sibling before it emits
  // toggled(true) for this one, so the group is consistent by then.
  connect(this, &QAbstractButton::toggled, this, [this](bool checked) {
    if (checked) emit Click();
  });
}

void RadioButton::nextCheckState() {
  // A lone radio button (no siblings) would otherwise toggle off on a click.
  if (!isChecked()) setChecked(true);
}

bool RadioButton::hitButton(const QPoint& pos) const { return rect().contains(pos); }
