// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Where a window opens beside its owner: to the right of it, else to the left,
// else below, else above, wherever it fits whole within the screen's
// available area, aligned with the owner's top (or left) edge as far as the
// area allows.  Where no side has room, the place within the area that
// covers the least of the owner.  A window larger than the area keeps its
// top-left corner (title bar and close box) inside.  All rectangles are frame
// geometry, frame included.
#include <QRect>
#include <QSize>

QRect PlaceBeside(const QRect& area, const QRect& owner, QSize size);
