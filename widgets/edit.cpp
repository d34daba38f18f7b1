// SPDX-License-Identifier: GPL-3.0-or-later
#include "widgets/edit.h"

#include <QKeyEvent>

namespace {

constexpr QChar kBackspace(8);

// The character a key types into the box, or QChar(0) for a key that types
// nothing.  Ctrl+letter is worked out from the key code: keyboards (and QTest)
// differ on whether the event's text holds the letter or the control character.
QChar TypedCharacter(const QKeyEvent* event) {
  const int key = event->key();
  switch (key) {
    case Qt::Key_Backspace: return kBackspace;
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Escape:
    case Qt::Key_Delete: return QChar(0);
    default: break;
  }
  const auto mods = event->modifiers();
  if ((mods & Qt::ControlModifier) && !(mods & Qt::AltModifier)) {
    if (key >= Qt::Key_A && key <= Qt::Key_Z) return QChar(key - Qt::Key_A + 1);
    return QChar(0);
  }
  const QString text = event->text();
  return text.isEmpty() ? QChar(0) : text.front();
}

}  // namespace

void Edit::keyPressEvent(QKeyEvent* event) {
  const QChar typed = TypedCharacter(event);
  if (!keyPressHook_ || typed.isNull()) {
    QLineEdit::keyPressEvent(event);
    return;
  }
  QChar key = typed;
  keyPressHook_(key);
  if (key == typed) {
    QLineEdit::keyPressEvent(event);
    return;
  }
  event->accept();
  if (key.isNull() || isReadOnly()) return;
  if (key == kBackspace) backspace();
  else if (key.isPrint()) insert(QString(key));
}

void DigitsOnly(QChar& key) {
  constexpr QChar kBackspace(8);
  constexpr QChar kSelectAll(1);
  if (key != kBackspace && key != kSelectAll && !(key >= QChar('0') && key <= QChar('9'))) key = QChar(0);
}
