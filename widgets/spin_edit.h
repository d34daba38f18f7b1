// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A spin edit that takes any typed number for a moment and leaves the checking
// to its Change() handler: a line edit with up and down arrow buttons.
//
// Guarantees:
// - Value() reads the text with ParseInteger; a text it refuses (empty, a lone
//   sign, a decimal separator) reads as MinValue().  Value() does not clamp: a
//   typed "0" or "60000" reads as 0 or 60000.
// - SetValue(v) clamps v to MinValue()..MaxValue() and shows it as plain
//   decimal.  SetMinValue/SetMaxValue only set the limits; the text stays.
// - Typing: digits, "+", "-" and the locale's decimal separator are accepted,
//   as are editing keys and control characters (Backspace, Ctrl+C/V/X/Z...);
//   every other printable character is refused.  Pasted text is not filtered.
// - Change() is emitted synchronously on every change of the text, typed or set
//   by the program (SetText, SetValue, arrows, focus-out clamping), and never
//   when the new text equals the one shown.  A handler may call SetValue or
//   SetText again from inside Change(); the nested change emits its own
//   Change() before the outer call returns, and the last text set is the one
//   that stays.
// - The up and down arrow buttons (repeating while held) and the Up and Down
//   arrow keys set Value() + 1 or Value() - 1, clamped to the limits.
// - When the box loses the keyboard focus, a Value() outside the limits is
//   clamped to them (which changes the text and so emits Change()).
// - SetMaxLength(n) limits the text to n characters, including text set by the
//   program.
// - A new SpinEdit shows "0" with the limits 0..100.
// - setEnabled(false) disables the box and both buttons.  The box is the focus
//   proxy, so setFocus() and tab order address it.
#include <QWidget>

class QLineEdit;
class QToolButton;

class SpinEdit : public QWidget {
  Q_OBJECT
public:
  explicit SpinEdit(QWidget* parent = nullptr);

  int MinValue() const { return minValue_; }
  int MaxValue() const { return maxValue_; }
  void SetMinValue(int value) { minValue_ = value; }
  void SetMaxValue(int value) { maxValue_ = value; }

  int Value() const;
  void SetValue(int value);

  QString Text() const;
  void SetText(const QString& text);
  void SetMaxLength(int length);

  // The parts, for tests and layout.
  QLineEdit* Editor() const { return editor_; }
  QToolButton* UpButton() const { return upButton_; }
  QToolButton* DownButton() const { return downButton_; }

  QSize sizeHint() const override;

signals:
  void Change();

protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

private:
  bool IsAcceptedCharacter(QChar c) const;
  void Step(int delta);
  void ClampOnFocusOut();

  QLineEdit* editor_;
  QToolButton* upButton_;
  QToolButton* downButton_;
  int minValue_ = 0;
  int maxValue_ = 100;
};
