// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The help window and the change-log window: a read-only
// text in the fixed-pitch font, filling the window, closed by Escape.
#include <QStringList>

#include "info/info_window.h"

class QPlainTextEdit;

class TextWindow : public InfoWindow {
  Q_OBJECT
public:
  TextWindow(QWidget* owner, const char* name, const QString& caption, QSize clientSize,
             const QString& text);

protected:
  // Key preview: sees every key before the text does.  Escape closes the
  // window whatever modifier keys are held; other keys go on to the text.
  bool eventFilter(QObject* watched, QEvent* event) override;

private:
  QPlainTextEdit* text_ = nullptr;  // "Memo1"
};

class HelpWindow : public TextWindow {
  Q_OBJECT
public:
  explicit HelpWindow(QWidget* owner);
};

class ChangeLogWindow : public TextWindow {
  Q_OBJECT
public:
  explicit ChangeLogWindow(QWidget* owner);
};

// The help text, as the help window shows it (from the resource help.txt, in
// the program's language).
QString HelpText();
// The change log's lines (from the resource changelog.txt, in the program's
// language).
QStringList ChangeLogLines();

