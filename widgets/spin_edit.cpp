// SPDX-License-Identifier: GPL-3.0-or-later
#include "widgets/spin_edit.h"

#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QLocale>
#include <QToolButton>
#include <string_view>

#include "widgets/int_text_qt.h"

namespace {

constexpr int kButtonWidth = 15;

// Ctrl+letter reaches the box as a control character (copy, paste, undo...),
// so it is never refused; AltGr and Alt combinations still type characters.
bool IsControlCombination(const QKeyEvent* key) {
  const auto mods = key->modifiers();
  return (mods & Qt::ControlModifier) && !(mods & Qt::AltModifier);
}

// Leaving for a context menu or another window is not leaving the box.
bool LeavesTheBox(Qt::FocusReason reason) {
  return reason != Qt::PopupFocusReason && reason != Qt::ActiveWindowFocusReason;
}

QToolButton* MakeArrowButton(Qt::ArrowType arrow, QWidget* parent) {
  auto* button = new QToolButton(parent);
  button->setArrowType(arrow);
  button->setAutoRepeat(true);
  button->setFocusPolicy(Qt::NoFocus);
  return button;
}

}  // namespace

SpinEdit::SpinEdit(QWidget* parent)
    : QWidget(parent),
      editor_(new QLineEdit(this)),
      upButton_(MakeArrowButton(Qt::UpArrow, this)),
      downButton_(MakeArrowButton(Qt::DownArrow, this)) {
  // setTabOrder ignores widgets without a focus policy, even with a proxy.
  setFocusPolicy(editor_->focusPolicy());
  setFocusProxy(editor_);
  editor_->installEventFilter(this);
  editor_->setText(QStringLiteral("0"));
  connect(editor_, &QLineEdit::textChanged, this, &SpinEdit::Change);
  // A click on an arrow puts the focus into the box first, so that leaving the
  // box afterwards clamps it like any other exit.
  for (QToolButton* button : {upButton_, downButton_}) {
    connect(button, &QToolButton::pressed, this, [this] {
      if (editor_->focusPolicy() != Qt::NoFocus) editor_->setFocus(Qt::MouseFocusReason);
    });
  }
  connect(upButton_, &QToolButton::clicked, this, [this] { Step(+1); });
  connect(downButton_, &QToolButton::clicked, this, [this] { Step(-1); });
}

int SpinEdit::Value() const {
  const ParsedInteger parsed = ParseInteger(editor_->text());
  return parsed.ok() ? parsed.value : minValue_;
}

void SpinEdit::SetValue(int value) {
  if (value < minValue_) value = minValue_;
  else if (value > maxValue_) value = maxValue_;
  SetText(DecimalString(value));
}

QString SpinEdit::Text() const { return editor_->text(); }

void SpinEdit::SetText(const QString& text) {
  if (text == editor_->text()) return;
  editor_->setText(text);
}

void SpinEdit::SetMaxLength(int length) { editor_->setMaxLength(length); }

QSize SpinEdit::sizeHint() const {
  const QSize box = editor_->sizeHint();
  return {box.width() + kButtonWidth, box.height()};
}

void SpinEdit::resizeEvent(QResizeEvent*) {
  const int boxWidth = qMax(0, width() - kButtonWidth);
  const int upHeight = height() / 2;
  editor_->setGeometry(0, 0, boxWidth, height());
  upButton_->setGeometry(boxWidth, 0, kButtonWidth, upHeight);
  downButton_->setGeometry(boxWidth, upHeight, kButtonWidth, height() - upHeight);
}

bool SpinEdit::IsAcceptedCharacter(QChar c) const {
  if (c >= u'0' && c <= u'9') return true;
  if (c == u'+' || c == u'-') return true;
  const QString separator = locale().decimalPoint();
  return !separator.isEmpty() && c == separator.front();
}

void SpinEdit::Step(int delta) {
  const qint64 stepped = qint64(Value()) + delta;
  SetValue(int(qBound(qint64(minValue_), stepped, qint64(maxValue_))));
}

void SpinEdit::ClampOnFocusOut() {
  const int value = Value();
  if (value < minValue_ || value > maxValue_) SetValue(value);
}

bool SpinEdit::eventFilter(QObject* watched, QEvent* event) {
  if (watched != editor_) return QWidget::eventFilter(watched, event);
  if (event->type() == QEvent::FocusOut) {
    if (LeavesTheBox(static_cast<QFocusEvent*>(event)->reason())) ClampOnFocusOut();
    return false;
  }
  if (event->type() != QEvent::KeyPress) return false;

  auto* key = static_cast<QKeyEvent*>(event);
  if (key->key() == Qt::Key_Up || key->key() == Qt::Key_Down) {
    Step(key->key() == Qt::Key_Up ? +1 : -1);
    return true;
  }
  if (IsControlCombination(key)) return false;
  const QString typed = key->text();
  if (typed.isEmpty() || !typed.front().isPrint()) return false;
  for (QChar c : typed) {
    if (!IsAcceptedCharacter(c)) return true;  // refused: the box never sees it
  }
  return false;
}
