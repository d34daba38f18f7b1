// SPDX-License-Identifier: GPL-3.0-or-later
#include "info/text_window.h"

#include <QApplication>
#include <QFile>
#include <QKeyEvent>
#include <QPlainTextEdit>

TForm2* Form2 = nullptr;
TForm3* Form3 = nullptr;

namespace {

QFont CourierNew13() {
  QFont font("Courier New");
  font.setPixelSize(13);
  font.setStyleHint(QFont::TypeWriter);
  return font;
}

// A resource text without the line break that ends the file.
QString ResourceText(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return {};
  QString text = QString::fromUtf8(file.readAll());
  if (text.endsWith(u'\n')) text.chop(1);
  return text;
}

}  // namespace

TextWindow::TextWindow(QWidget* owner, const char* name, const QString& caption, QSize clientSize,
                       const QString& text)
    : InfoWindow(owner, name, caption, clientSize) {
  Memo1 = new QPlainTextEdit(this);
  Memo1->setObjectName("Memo1");
  Memo1->setGeometry(0, 0, clientSize.width(), clientSize.height());
  Memo1->setFont(CourierNew13());
  Memo1->setReadOnly(true);
  // Lines are broken by hand to fit; a vertical scroll bar only.
  Memo1->setLineWrapMode(QPlainTextEdit::NoWrap);
  Memo1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  Memo1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  // No tab stop, but the keys that scroll a text work from the start.
  Memo1->setFocusPolicy(Qt::ClickFocus);
  Memo1->setPlainText(text);
  Memo1->setFocus();
  installEventFilter(this);
  Memo1->installEventFilter(this);
}

bool TextWindow::eventFilter(QObject* watched, QEvent* event) {
  // A key goes to the focus widget first and then, if ignored, to its
  // parents: acting only where it arrives first sees each key once.
  if (event->type() == QEvent::KeyPress) {
    QWidget* first = QApplication::focusWidget() ? QApplication::focusWidget() : this;
    if (watched == first) {
      const auto* key = static_cast<QKeyEvent*>(event);
      FormKeyDown(key->key(), key->modifiers());
      if (key->key() == Qt::Key_Escape) return true;
    }
  }
  return InfoWindow::eventFilter(watched, event);
}

void TextWindow::FormKeyDown(int key, Qt::KeyboardModifiers) {
  if (key == Qt::Key_Escape) close();
}

TForm2::TForm2(QWidget* owner)
    : TextWindow(owner, "Form2", "Használat", QSize(592, 373), HelpText()) {}

TForm3::TForm3(QWidget* owner)
    : TextWindow(owner, "Form3", "Napló", QSize(663, 453), ChangeLogLines().join(u'\n')) {}

QString HelpText() { return ResourceText(":/info/help.txt"); }

// changelog.txt is also where the package's release notes come from
// (packaging/CMakeLists.txt).  The window shows one more line, a single space,
// below the last entry.
QStringList ChangeLogLines() { return ResourceText(":/info/changelog.txt").split(u'\n') << " "; }
