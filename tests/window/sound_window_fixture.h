// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The real main window with the real player, playing into the private test
// server's null sink (tools/test.sh starts the server and sets PULSE_SERVER);
// skipped without one.
#include <QTest>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <memory>

#include "app/fonts.h"
#include "app/main_window.h"
#include "pages/sine_page.h"
#include "tests/support/find_part.h"
#include "sound/loop_player.h"
#include "tests/support/fake_dialogs.h"
#include "recording/monitor_recorder.h"

class SoundWindowTest : public ::testing::Test {
protected:
  void SetUp() override {
    if (!std::getenv("PULSE_SERVER")) GTEST_SKIP() << "no private sound server (tools/test.sh starts one)";
    ASSERT_TRUE(SetTestSinkVolume(PA_VOLUME_NORM));
    InstallFontSubstitutes();
    form = std::make_unique<MainWindow>(player, dialogs);
    form->show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
  }
  void TearDown() override { form.reset(); }

  // Polls with the window's events handled, as in the program.
  bool WaitUntil(const std::function<bool()>& condition,
                 std::chrono::milliseconds within = std::chrono::seconds(5)) {
    // By the clock: a condition that asks the server takes time of its own.
    const auto deadline = std::chrono::steady_clock::now() + within;
    while (!condition()) {
      if (std::chrono::steady_clock::now() > deadline) return false;
      QTest::qWait(10);
    }
    return true;
  }

  LoopPlayer player;  // outlives the window, which stops it first
  FakeDialogs dialogs;
  std::unique_ptr<MainWindow> form;
};

// The same, with the sink's monitor recorded from the start.
class RecordedWindowTest : public SoundWindowTest {
protected:
  static constexpr std::size_t kRate = 48000;

  void SetUp() override {
    SoundWindowTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    StartRecording();
  }
  void TearDown() override {
    recorder.reset();
    SoundWindowTest::TearDown();
  }

  void StartRecording() {
    recorder = std::make_unique<MonitorRecorder>(kRate);
    ASSERT_TRUE(recorder->Start()) << recorder->Error();
  }
  // Real time passes with the window's events handled, as in the program.
  void Play(std::chrono::milliseconds duration) {
    const std::size_t until = recorder->Count() + kRate * std::size_t(duration.count()) / 1000;
    while (recorder->Count() < until) QTest::qWait(10);
  }

  std::unique_ptr<MonitorRecorder> recorder;
};
