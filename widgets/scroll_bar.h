// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A scroll bar with the classic desktop keyboard, the same for both
// orientations:
//
//   Left, Up     one small step towards the minimum (-singleStep)
//   Right, Down  one small step towards the maximum (+singleStep)
//   Page Up      -pageStep          Page Down  +pageStep
//   Home         to the minimum     End        to the maximum
//
// (Qt's own mapping turns Left/Right round and, with invertedControls off,
// Up/Down and the page keys too.)  Modifiers do not change the mapping.
//
// Guarantees:
// - valueChanged(int) is emitted only when the value actually changes, whether
//   the user or the program (setValue, setRange) changed it; every result is
//   clamped to minimum..maximum.
// - It takes the keyboard focus by Tab and by click (a tab stop).
// - Mouse: the arrow buttons move one small step and a click in the trough one
//   page towards the click, both repeating while held; dragging the thumb
//   sets every position it passes.
// - pageStep is the large change; as in any QScrollBar it also sizes the thumb.
// - While it has the keyboard focus, its thumb carries a dotted focus mark, so
//   a keyboard user sees which slider the arrow keys move.
#include <QScrollBar>

class ScrollBar : public QScrollBar {
  Q_OBJECT
public:
  explicit ScrollBar(Qt::Orientation orientation, QWidget* parent = nullptr);

  // The thumb, in the bar's coordinates.
  QRect ThumbRect() const;

protected:
  void keyPressEvent(QKeyEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
};
