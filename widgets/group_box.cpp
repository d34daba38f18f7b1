// SPDX-License-Identifier: GPL-3.0-or-later
#include "widgets/group_box.h"

#include <QPainter>
#include <QStyle>

namespace {
constexpr int kCaptionLeft = 8;
}

GroupBox::GroupBox(const QString& caption, QWidget* parent) : QGroupBox(caption, parent) {}

QRect GroupBox::FrameRect() const {
  // With a font 16 pixels high this is 16 / 2 - 1 = 7, about the middle of the caption.
  const int top = fontMetrics().height() / 2 - 1;
  return QRect(0, top, width(), height() - top);
}

QRect GroupBox::CaptionRect() const {
  const QFontMetrics metrics = fontMetrics();
  return QRect(kCaptionLeft, 0, metrics.horizontalAdvance(title()), metrics.height());
}

void GroupBox::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  // Etched: a shadow line with a highlight line inside and below it.
  const QRect frame = FrameRect();
  painter.setPen(palette().color(QPalette::Dark));
  // A one-pixel pen makes drawRect cover one pixel more than the rectangle's size: in a frame 100
  // wide this line spans columns 0 to 98, the highlight 1 to 99.
  painter.drawRect(frame.adjusted(0, 0, -2, -2));
  painter.setPen(palette().color(QPalette::Light));
  painter.drawRect(frame.adjusted(1, 1, -1, -1));
  if (title().isEmpty()) return;
  const QRect caption = CaptionRect();
  // Must follow the frame, whose lines it erases behind the text; without a title they stay
  // unbroken.
  painter.fillRect(caption, palette().window());
  style()->drawItemText(&painter, caption, Qt::AlignLeft | Qt::AlignTop | Qt::TextShowMnemonic,
                        palette(), isEnabled(), title(), QPalette::WindowText);
}
