// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A label that can be clicked: Click() is emitted when the left mouse button is
// pressed and released over it, like a button's click, so that a press that
// slides off the caption does nothing.
#include <QLabel>

class ClickLabel : public QLabel {
  Q_OBJECT
public:
  using QLabel::QLabel;

signals:
  void Click();

protected:
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

private:
  bool pressed_ = false;
};
