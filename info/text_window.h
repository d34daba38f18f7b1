// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The help window (TForm2) and the change-log window (TForm3): a read-only
// text in the fixed-pitch font, filling the window, closed by Escape.
#include <QStringList>

#include "info/info_window.h"

class QPlainTextEdit;

class TextWindow : public InfoWindow {
  Q_OBJECT
public:
  TextWindow(QWidget* owner, const char* name, const QString& caption, QSize clientSize,
             const QString& text);

  // Key preview: sees every key before the text does.  Escape closes the
  // window whatever modifier keys are held; other keys go on to the text.
  void FormKeyDown(int key, Qt::KeyboardModifiers modifiers);

  QPlainTextEdit* Memo1 = nullptr;

protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
};

class TForm2 : public TextWindow {
  Q_OBJECT
public:
  explicit TForm2(QWidget* owner);
};

class TForm3 : public TextWindow {
  Q_OBJECT
public:
  explicit TForm3(QWidget* owner);
};

// The help text, as the help window shows it (from the resource help.txt).
QString HelpText();
// The change log's lines (from the resource changelog.txt).
QStringList ChangeLogLines();

// The window while it is shown, otherwise null.
extern TForm2* Form2;
extern TForm3* Form3;
