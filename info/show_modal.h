// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Shows an information window for one opening: created with `owner` as its
// parent (so it goes with the owner at the latest), named by `shown` while it
// is open, and destroyed when its modal loop ends, also when showing it throws.
// Each opening starts afresh: nothing carries over from the last one.
#include <QPointer>

template <typename Window>
void ShowModal(QWidget* owner, QPointer<Window>& shown) {
  struct Opening {
    QPointer<Window> window;
    QPointer<Window>& shown;
    ~Opening() {
      shown = nullptr;
      delete window.data();
    }
  } opening{new Window(owner), shown};
  shown = opening.window;
  opening.window->exec();
}
