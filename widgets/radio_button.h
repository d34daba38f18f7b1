// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A radio button whose Click() means "this button has just become the checked
// one of its group".
//
// Guarantees:
// - Click() is emitted when the button goes from unchecked to checked, whether
//   the user clicked it (or chose it with the arrow keys) or the program called
//   setChecked(true).
// - Clicking a button that is already checked emits nothing and leaves it
//   checked; the user can never uncheck a radio button by clicking it.
// - A button being unchecked emits nothing.
// - When Click() is emitted the group is already consistent: every other
//   auto-exclusive radio button of the same parent is unchecked, so a handler
//   can ask each button of the group whether it is checked.
//
// - A click anywhere in the button's box counts, not only on its indicator and
//   caption: a short caption in a wide box is still easy to hit.
//
// Connect to Click() after setting the start state if setting it must not run
// the handler.
#include <QRadioButton>

class RadioButton : public QRadioButton {
  Q_OBJECT
public:
  explicit RadioButton(const QString& text, QWidget* parent = nullptr);
  explicit RadioButton(QWidget* parent = nullptr) : RadioButton(QString(), parent) {}

signals:
  void Click();

protected:
  void nextCheckState() override;
  bool hitButton(const QPoint& pos) const override;
};
