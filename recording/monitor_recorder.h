// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Records what the private test server's null sink plays, from its monitor,
// on a thread of its own.  At 100 % sink volume and the stream's own rate the
// recording is bit-identical to what was played, but the first few
// milliseconds of a stream never show up in it: align by content (see
// loop_match.h).
#include <pulse/volume.h>

#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "recording/loop_match.h"

struct pa_simple;
class GraphProfile;

// The sink the test server plays into (KVINTALA_TEST_SINK), "" when unset.
std::string TestSinkName();

// Sets the test sink's volume with pactl; false when that fails.
bool SetTestSinkVolume(pa_volume_t volume);

class MonitorRecorder {
public:
  using Clock = std::chrono::steady_clock;

  // s16le at `rate` from the monitor of `sink` (the test sink when empty), in
  // blocks of 10 ms: mono, or with 2 channels front left and right
  // interleaved.  Counts and indexes are frames.
  explicit MonitorRecorder(std::uint32_t rate = 48000, std::string sink = "", std::uint8_t channels = 1);
  ~MonitorRecorder();
  MonitorRecorder(const MonitorRecorder&) = delete;
  MonitorRecorder& operator=(const MonitorRecorder&) = delete;

  // Connects and starts recording; returns once samples arrive.  False, with
  // a reason in Error(), when there is no server, no sink or no samples.
  bool Start();
  // Ends the recording; what was recorded stays readable.
  void Stop();
  const std::string& Error() const { return error_; }

  bool IsRecording() const { return running_; }
  std::uint32_t Rate() const { return rate_; }
  std::size_t Count() const;
  std::vector<std::int16_t> Samples() const;  // interleaved when stereo
  // Waits until `count` samples are in (real time: one second per `rate`
  // samples); false when the recording ended or stalled first.
  bool WaitForCount(std::size_t count) const;
  // Records `duration` more, from now.
  bool RecordFor(std::chrono::milliseconds duration) const;
  // When the block holding sample `index` reached the recorder, less the time
  // the samples after it in that block took to play: an estimate of when the
  // sink played that sample, late by at most the record latency.
  Clock::time_point PlayedAt(std::size_t index) const;
  // The server's word on the cycles its graph missed while this recorded:
  // on PipeWire its profile (recording/graph_profile.h), nothing on
  // PulseAudio, whose null sink misses none.
  const ServerMisses* Misses() const;
  // The driver whose cycles that profile logs (a node id): the recorded
  // sink's, where there is a profile.
  std::optional<unsigned> ProfiledDriver() const;

private:
  class ProfiledMisses;

  void Run();

  struct Block {
    std::size_t end;  // samples recorded up to this block's end
    Clock::time_point arrival;
  };

  std::uint32_t rate_;
  std::uint8_t channels_;
  std::string sink_;
  std::string error_;
  pa_simple* connection_ = nullptr;
  std::thread thread_;
  std::atomic<bool> stopping_{false};
  std::atomic<bool> running_{false};
  mutable std::mutex mutex_;
  std::vector<std::int16_t> samples_;
  std::vector<Block> blocks_;
  std::unique_ptr<GraphProfile> profile_;
  std::unique_ptr<ProfiledMisses> misses_;
};

// What a recording of `recorder` may hold besides the loop: nothing on
// PulseAudio; on PipeWire a cycle the graph's own profile shows missed.  The
// matched samples begin at the recorder's frame `offset`.
Resume ServerResume(const MonitorRecorder& recorder, std::size_t offset = 0);
