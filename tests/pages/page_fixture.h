// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A page or control alone: its widgets in a plain window, scripted dialogs, no
// main window.
#include <QTest>
#include <QWidget>
#include <memory>

#include <gtest/gtest.h>

#include "tests/support/fake_dialogs.h"

class PageTest : public ::testing::Test {
protected:
  void SetUp() override { host = std::make_unique<QWidget>(); }
  // Shown and active, so that the focus can move.
  void Show() {
    host->show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(host.get()));
  }
  void TearDown() override { host.reset(); }

  std::unique_ptr<QWidget> host;
  FakeDialogs dialogs;
};
