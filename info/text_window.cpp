// SPDX-License-Identifier: GPL-3.0-or-later
#include "info/text_window.h"

#include <QApplication>
#include <QFile>
#include <QKeyEvent>
#include <QPlainTextEdit>

#include "widgets/language.h"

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
  text_ = new QPlainTextEdit(this);
  text_->setObjectName("Memo1");
  text_->setGeometry(0, 0, clientSize.width(), clientSize.height());
  text_->setFont(CourierNew13());
  text_->setReadOnly(true);
  // Lines are broken by hand to fit; a vertical scroll bar only.
  text_->setLineWrapMode(QPlainTextEdit::NoWrap);
  text_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  text_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  // No tab stop, but the keys that scroll a text work from the start.
  text_->setFocusPolicy(Qt::ClickFocus);
  text_->setPlainText(text);
  text_->setFocus();
  installEventFilter(this);
  text_->installEventFilter(this);
}

bool TextWindow::eventFilter(QObject* watched, QEvent* event) {
  // A key goes to the focus widget first and then, if ignored, to its
  // parents: acting only where it arrives first sees each key once.
  if (event->type() == QEvent::KeyPress) {
    QWidget* first = QApplication::focusWidget() ? QApplication::focusWidget() : this;
    if (watched == first) {
      if (static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
        close();
        return true;
      }
    }
  }
  return InfoWindow::eventFilter(watched, event);
}

HelpWindow::HelpWindow(QWidget* owner)
    : TextWindow(owner, "Form2", tr("Használat"), QSize(592, 373), HelpText()) {}

ChangeLogWindow::ChangeLogWindow(QWidget* owner)
    : TextWindow(owner, "Form3", tr("Napló"), QSize(663, 453), ChangeLogLines().join(u'\n')) {}

namespace {

// The Hungarian texts stand in info/, their English translations in info/en/.
QString InfoText(const char* file) {
  const QString folder =
      CurrentLanguage() == Language::English ? QStringLiteral(":/info/en/") : QStringLiteral(":/info/");
  return ResourceText(folder + QLatin1String(file));
}

}  // namespace

QString HelpText() { return InfoText("help.txt"); }

// changelog.txt is also where the package's release notes come from
// (packaging/CMakeLists.txt).  The window shows one more line, a single space,
// below the last entry.
QStringList ChangeLogLines() { return InfoText("changelog.txt").split(u'\n') << " "; }
