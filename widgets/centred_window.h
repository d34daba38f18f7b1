// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Shows a fixed-size window centred on its screen, frame included, as the
// classic "centre on screen" places it.  A window manager's frame is known
// only once the window is mapped; until then the window is placed as if it had
// none, and on its first exposure it moves by half the frame, before anything
// else has happened in it.  Without a window manager that first guess stands.
class QWidget;

void ShowCentredOnScreen(QWidget& window);
