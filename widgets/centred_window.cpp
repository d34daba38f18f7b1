// SPDX-License-Identifier: GPL-3.0-or-later
#include "widgets/centred_window.h"

#include <QEvent>
#include <QScreen>
#include <QWidget>
#include <QWindow>

namespace {

QPoint CentredTopLeft(const QRect& area, QSize size) {
  return {area.x() + (area.width() - size.width()) / 2,
          area.y() + (area.height() - size.height()) / 2};
}

// Moves the window once its frame is known: at its first exposure, when the
// window manager has already put its frame around it.
class FrameCentring : public QObject {
public:
  explicit FrameCentring(QWidget& window) : QObject(&window), window_(window) {}

  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Expose && window_.windowHandle()->isExposed()) {
      const QRect area = window_.screen()->availableGeometry();
      const QPoint topLeft = CentredTopLeft(area, window_.frameGeometry().size());
      if (window_.frameGeometry().topLeft() != topLeft) window_.move(topLeft);
      watched->removeEventFilter(this);
      deleteLater();
    }
    return false;
  }

private:
  QWidget& window_;
};

}  // namespace

void ShowCentredOnScreen(QWidget& window) {
  window.adjustSize();
  // A move before the first show places the frame's top-left corner.
  window.move(CentredTopLeft(window.screen()->availableGeometry(), window.size()));
  window.winId();  // creates the native window, to watch its exposure
  window.windowHandle()->installEventFilter(new FrameCentring(window));
  window.show();
}
