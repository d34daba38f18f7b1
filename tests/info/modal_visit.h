// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Opens a modal window by running `open` (which returns only when the window
// has closed) and runs `visit` on the window once it is shown.  The test fails
// instead of hanging: no window within `timeout`, or a window still open
// `timeout` after the visit, is reported and closed.
#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QTimer>
#include <chrono>
#include <functional>

#include <gtest/gtest.h>

inline void VisitModal(const std::function<void()>& open, const std::function<void(QDialog*)>& visit,
                       std::chrono::milliseconds timeout = std::chrono::seconds(10)) {
  bool visited = false;
  QElapsedTimer since;
  since.start();
  QTimer poll;
  poll.setInterval(10);
  QObject::connect(&poll, &QTimer::timeout, [&] {
    auto* modal = qobject_cast<QDialog*>(QApplication::activeModalWidget());
    if (!modal || !modal->isVisible()) return;
    if (!visited) {
      visited = true;
      visit(modal);
      since.restart();
    } else if (since.elapsed() > timeout.count()) {
      ADD_FAILURE() << "\"" << modal->windowTitle().toStdString() << "\" still open";
      modal->reject();
    }
  });
  poll.start();
  open();
  poll.stop();
  EXPECT_TRUE(visited) << "no modal window was shown";
}
