// SPDX-License-Identifier: GPL-3.0-or-later
// The menus from the keyboard, as on a classic desktop: F10 opens the first
// menu; Qt's menus then walk with the arrow keys (Left and Right from menu to
// menu), take Enter and close with Escape.  Alt alone is the style's own (Qt's
// default style highlights the first title, and Down opens it).  The menus
// keep their look: no mnemonics are added to their titles.
#include <QKeyEvent>
#include <QMenu>
#include <QMenuBar>

#include "app/main_window.h"

bool MainWindow::MenuKey(const QKeyEvent* key) {
  if (key->key() != Qt::Key_F10 || key->modifiers() != Qt::NoModifier) return false;
  menuBar()->setActiveAction(programMenu_->menuAction());
  return true;
}
