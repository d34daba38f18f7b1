// SPDX-License-Identifier: GPL-3.0-or-later
#include "widgets/beside_window.h"

#include <algorithm>
#include <array>

namespace {

// The nearest start within [low, high] for a length; low when it is too long.
int Inside(int start, int length, int low, int high) { return std::max(low, std::min(start, high + 1 - length)); }

qint64 Covered(const QRect& window, const QRect& owner) {
  const QRect both = window.intersected(owner);
  return both.isEmpty() ? 0 : qint64(both.width()) * both.height();
}

}  // namespace

QRect PlaceBeside(const QRect& area, const QRect& owner, QSize size) {
  const auto insideX = [&](int x) { return Inside(x, size.width(), area.left(), area.right()); };
  const auto insideY = [&](int y) { return Inside(y, size.height(), area.top(), area.bottom()); };
  const std::array<QRect, 4> sides = {
      QRect(QPoint(owner.right() + 1, insideY(owner.top())), size),
      QRect(QPoint(owner.left() - size.width(), insideY(owner.top())), size),
      QRect(QPoint(insideX(owner.left()), owner.bottom() + 1), size),
      QRect(QPoint(insideX(owner.left()), owner.top() - size.height()), size),
  };
  for (const QRect& side : sides)
    if (area.contains(side)) return side;

  // The covered part is its width times its height, and each is least where
  // the window meets an edge of the area (or clears an edge of the owner),
  // whatever the other is: the best of these places is the least overall.
  // Among equals, the order above wins (right first).
  const std::array<int, 5> xs = {insideX(owner.right() + 1), insideX(owner.left() - size.width()),
                                 insideX(owner.left()), insideX(area.left()), insideX(area.right())};
  const std::array<int, 5> ys = {insideY(owner.top()), insideY(owner.bottom() + 1),
                                 insideY(owner.top() - size.height()), insideY(area.top()), insideY(area.bottom())};
  QRect best(QPoint(xs[0], ys[0]), size);
  for (int x : xs)
    for (int y : ys) {
      const QRect place(QPoint(x, y), size);
      if (Covered(place, owner) < Covered(best, owner)) best = place;
    }
  return best;
}
