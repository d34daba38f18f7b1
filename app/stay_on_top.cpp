// SPDX-License-Identifier: GPL-3.0-or-later
// "Mindíg Fölül": the main window above all windows that are not themselves on
// top, or back to normal.  The mark and the window's flag always agree; the
// flag is the record, since the menu has already toggled a checkable mark by
// the time the handler runs.
#include <QAction>
#include <QWindow>

#include "app/main_window.h"

void MainWindow::ToggleStayOnTop() {
  const bool on = !windowFlags().testFlag(Qt::WindowStaysOnTopHint);
  stayOnTop_->setChecked(on);
  KeepOnTop(on);
}

void MainWindow::KeepOnTop(bool on) {
  // QWidget::setWindowFlag would destroy and re-create a shown window: a new
  // native window, hidden and shown again, placed anew.  The native window
  // takes the flag in place (on X11 as _NET_WM_STATE_ABOVE); the widget only
  // records it, so a later re-creation keeps it.
  overrideWindowFlags(windowFlags().setFlag(Qt::WindowStaysOnTopHint, on));
  if (QWindow* window = windowHandle()) window->setFlag(Qt::WindowStaysOnTopHint, on);
}
