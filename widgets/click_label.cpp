// SPDX-License-Identifier: GPL-3.0-or-later
#include "widgets/click_label.h"

#include <QMouseEvent>

// pressed_ carries a left press over to the release, which clears it and lets QLabel handle the
// event before emitting Click(), so slots run last.
void ClickLabel::mousePressEvent(QMouseEvent* event) {
  pressed_ = event->button() == Qt::LeftButton;
  QLabel::mousePressEvent(event);
}

void ClickLabel::mouseReleaseEvent(QMouseEvent* event) {
  const bool click = pressed_ && event->button() == Qt::LeftButton &&
                     rect().contains(event->position().toPoint());
  pressed_ = false;
  QLabel::mouseReleaseEvent(event);
  if (click) emit Click();
}
