// SPDX-License-Identifier: GPL-3.0-or-later
// Test main for tests that need a QApplication.  Runs on the offscreen platform
// unless the caller chose another, so no display is needed.
#include <QApplication>
#include <gtest/gtest.h>

#include "widgets/program_name.h"

int main(int argc, char** argv) {
  if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  NameTheProgram();
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
