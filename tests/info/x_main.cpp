// SPDX-License-Identifier: GPL-3.0-or-later
// Test main for tests on a real X display: the private display that
// tools/test.sh starts (KVINTALA_X_DISPLAY), through Qt's xcb platform.
// Without it the tests run offscreen and skip themselves.
#include <QApplication>
#include <gtest/gtest.h>

#include "widgets/program_name.h"

int main(int argc, char** argv) {
  const QByteArray display = qgetenv("KVINTALA_X_DISPLAY");
  if (display.isEmpty()) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
  } else {
    qputenv("DISPLAY", display);
    qputenv("QT_QPA_PLATFORM", "xcb");
  }
  QApplication app(argc, argv);
  NameTheProgram();
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
