// SPDX-License-Identifier: GPL-3.0-or-later
#include "widgets/up_down.h"

#include <QToolButton>
#include <algorithm>

// Two auto-repeating arrows move a bounded integer through Step, the one place that emits;
// SetRange and SetPosition clamp silently.
UpDown::UpDown(QWidget* parent)
    : QWidget(parent), up_(new QToolButton(this)), down_(new QToolButton(this)) {
  for (QToolButton* b : {up_, down_}) {
    b->setFocusPolicy(Qt::NoFocus);
    b->setAutoRepeat(true);
  }
  up_->setArrowType(Qt::UpArrow);
  down_->setArrowType(Qt::DownArrow);
  connect(up_, &QToolButton::clicked, this, [this] { Step(+1); });
  connect(down_, &QToolButton::clicked, this, [this] { Step(-1); });
}

void UpDown::SetRange(int min, int max) {
  min_ = min;
  // std::clamp is undefined for reversed bounds, so a max below min collapses the range: (5, 2)
  // becomes 5..5.
  max_ = std::max(min, max);
  position_ = std::clamp(position_, min_, max_);
}

void UpDown::SetPosition(int position) { position_ = std::clamp(position, min_, max_); }

void UpDown::Step(int delta) {
  const int next = std::clamp(position_ + delta, min_, max_);
  if (next == position_) return;
  // Stored before the signal, so a handler reads the new Position().
  position_ = next;
  emit Click();
}

void UpDown::resizeEvent(QResizeEvent*) {
  const int half = height() / 2;
  up_->setGeometry(0, 0, width(), half);
  // The lower button takes an odd pixel: height 25 splits into 12 and 13.
  down_->setGeometry(0, half, width(), height() - half);
}
