// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// One recording of the test sink's monitor that runs through every test of a
// test suite: an idle null sink takes up to two seconds to deliver the first
// samples to a new recorder, which a test of its own would wait for each
// time.  A test that takes the server or the sink away ends the recording
// first (StopRecording) and starts it again when they are back.
#include <gtest/gtest.h>
#include <pulse/volume.h>

#include <chrono>
#include <cstdint>
#include <memory>

#include "recording/monitor_recorder.h"

class SharedRecordingTest : public ::testing::Test {
protected:
  static constexpr std::uint32_t kRecordingRate = 48000;

  static void TearDownTestSuite() { recorder_.reset(); }

  // The sink at 100 % (any other volume scales the samples), and the
  // recording running.
  void StartRecording() {
    ASSERT_TRUE(SetTestSinkVolume(PA_VOLUME_NORM));
    if (recorder_ && recorder_->IsRecording()) return;
    recorder_ = std::make_unique<MonitorRecorder>(kRecordingRate);
    ASSERT_TRUE(recorder_->Start()) << recorder_->Error();
  }
  static void StopRecording() { recorder_.reset(); }
  void Record(std::chrono::milliseconds duration) {
    ASSERT_TRUE(recorder_->RecordFor(duration)) << "the recording stalled";
  }

  inline static std::unique_ptr<MonitorRecorder> recorder_;
};
