// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A group box drawn as the classic desktop draws it: an etched frame whose top
// edge runs through the middle of the caption line, and the caption at 8, 0 on
// the box's own background, breaking the line.  Controls placed from about
// y 14 down sit inside the frame, and the caption's accents (the dots of Ö)
// keep the full ascent of the font above the baseline.
#include <QGroupBox>

class GroupBox : public QGroupBox {
  Q_OBJECT
public:
  GroupBox(const QString& caption, QWidget* parent = nullptr);

  // Where the frame and the caption are drawn, in the box's coordinates.
  QRect FrameRect() const;
  QRect CaptionRect() const;

protected:
  void paintEvent(QPaintEvent* event) override;
};
