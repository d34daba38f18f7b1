// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// PipeWire's own record of the cycles its graph missed: pw-profiler, run
// beside a recording, logs every cycle of the graph's driver (the null sink's
// timer) with how late the driver woke and whether each node of the graph
// finished its part.  A cycle in which the driver woke late or a node did not
// finish is one the graph missed; a break in a recording is the server's only
// where such a cycle falls (recording/loop_match.h).
#include <sys/types.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

class GraphProfile {
public:
  using Clock = std::chrono::steady_clock;

  // Whether the sound tests run on PipeWire (KVINTALA_SOUND_SERVER=pipewire):
  // only there is a profile taken.
  static bool OnPipeWire();

  // Starts pw-profiler on the test server (KVINTALA_PULSE_DIR is its runtime
  // folder) and waits for its first cycle; Error() says why when it cannot.
  GraphProfile();
  ~GraphProfile();
  GraphProfile(const GraphProfile&) = delete;
  GraphProfile& operator=(const GraphProfile&) = delete;

  bool Running() const { return error_.empty(); }
  const std::string& Error() const { return error_; }

  // The missed cycle nearest to `when` within `margin`, told in a line.
  std::optional<std::string> MissNear(Clock::time_point when, Clock::duration margin) const;

private:
  struct Miss {
    Clock::time_point end;  // when the cycle ended, by the driver's own periods
    std::string what;
  };
  void Read();
  void Parse(const std::string& line);

  std::string error_;
  std::string folder_;
  pid_t pid_ = -1;
  std::thread reader_;
  std::atomic<bool> stopping_{false};
  mutable std::mutex mutex_;
  // The driver's timeline: cycle k ends at start_ + the periods up to k.  The
  // profiler writes in blocks, so each line arrives late by its block: the
  // earliest arrival less the periods before it is the closest start.
  long cycles_ = 0;
  double periodsMicroseconds_ = 0;
  std::optional<Clock::time_point> start_;
  std::vector<std::pair<double, std::string>> misses_;  // end in microseconds of the timeline
};
