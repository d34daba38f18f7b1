// SPDX-License-Identifier: GPL-3.0-or-later
#include "info/info_window.h"

#include <QScreen>
#include <QShowEvent>

InfoWindow::InfoWindow(QWidget* owner, const char* name, const QString& caption, QSize clientSize)
    : QDialog(owner) {
  setObjectName(name);
  setWindowTitle(caption);
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                 Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);
  setFixedSize(clientSize);
  setModal(true);
  // A window does not inherit its owner's font by itself.
  if (owner) setFont(owner->font());
  QPalette look = palette();
  look.setColor(QPalette::Window, look.color(QPalette::Button));
  setPalette(look);
  setAutoFillBackground(true);
}

void InfoWindow::showEvent(QShowEvent* event) {
  if (!event->spontaneous()) PlaceOnShowing();
  QDialog::showEvent(event);
}

void InfoWindow::PlaceOnShowing() {
  if (!placed_) CentreOnScreen();
  placed_ = true;
}

// The frame is not known before the window manager draws it; the owner's
// frame is the best estimate, as its decoration comes from the same window
// manager.
QMargins InfoWindow::OwnerFrame() const {
  QWidget* owner = parentWidget() ? parentWidget()->window() : nullptr;
  if (!owner || !owner->isVisible()) return {};
  const QRect outer = owner->frameGeometry(), inner = owner->geometry();
  return QMargins(inner.left() - outer.left(), inner.top() - outer.top(), outer.right() - inner.right(),
                  outer.bottom() - inner.bottom());
}

// Centred on the screen, not over the owner.  The client area is placed
// (setGeometry), since a move() before the frame is known places it too.
void InfoWindow::CentreOnScreen() {
  QWidget* owner = parentWidget() ? parentWidget()->window() : nullptr;
  QScreen* where = owner ? owner->screen() : screen();
  if (!where) return;
  const QMargins frame = OwnerFrame();
  QRect placed(QPoint(), size().grownBy(frame));
  placed.moveCenter(where->availableGeometry().center());
  setGeometry(placed.marginsRemoved(frame));
}
