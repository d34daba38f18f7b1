// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A pair of arrow buttons holding a position between a minimum and a maximum,
// attached to no other control.  Click() is emitted after a click on an arrow
// has moved the position; a click that cannot move it (at an end; no
// wrap-around) emits nothing.  Setting the position by program emits nothing.
#include <QWidget>

class QToolButton;

class UpDown : public QWidget {
  Q_OBJECT
public:
  explicit UpDown(QWidget* parent = nullptr);

  int Position() const { return position_; }
  void SetPosition(int position);  // clamped to Min..Max
  void SetRange(int min, int max);
  int Min() const { return min_; }
  int Max() const { return max_; }

  QToolButton* UpButton() const { return up_; }
  QToolButton* DownButton() const { return down_; }

signals:
  void Click();

protected:
  void resizeEvent(QResizeEvent* event) override;

private:
  void Step(int delta);

  QToolButton* up_;
  QToolButton* down_;
  int min_ = 0;
  int max_ = 100;
  int position_ = 0;
};
