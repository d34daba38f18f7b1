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

// The node id of the sink named `sink` on the test server (PULSE_SERVER),
// which is the id of the driver that runs its graph; nothing when the server
// does not name it so.
std::optional<unsigned> SinkNode(const std::string& sink);

class GraphProfile {
public:
  using Clock = std::chrono::steady_clock;

  // Whether the sound tests run on PipeWire (KVINTALA_SOUND_SERVER=pipewire):
  // only there is a profile taken.
  static bool OnPipeWire();

  // Starts pw-profiler on the test server (KVINTALA_PULSE_DIR is its runtime
  // folder) and waits for its first cycle of the driver of `sink`, whose
  // monitor is recorded; Error() says why when it cannot.  pw-profiler logs
  // only the first driver it hears from, which may be another (a device the
  // last test's stream has just left): then it is started again, a few
  // times, and where it keeps following another there is no profile.
  explicit GraphProfile(const std::string& sink);
  ~GraphProfile();
  GraphProfile(const GraphProfile&) = delete;
  GraphProfile& operator=(const GraphProfile&) = delete;

  bool Running() const { return error_.empty(); }
  // The driver (a node id) whose cycles are logged.
  std::optional<unsigned> FollowedDriver() const { return driver_; }
  const std::string& Error() const { return error_; }

  // The missed cycle nearest to `when` within `margin`, told in a line.
  std::optional<std::string> MissNear(Clock::time_point when, Clock::duration margin) const;

private:
  struct Miss {
    Clock::time_point end;  // when the cycle ended, by the driver's own periods
    std::string what;
  };
  // Starts pw-profiler until it follows the driver of `sink`; false, with
  // error_ set, when it does not.
  bool FollowDriverOf(const std::string& sink, const std::vector<std::string>& environment,
                      Clock::time_point deadline);
  // Starts pw-profiler logging to log_; false when it cannot be started.
  bool Launch(const std::vector<std::string>& environment);
  // The driver pw-profiler follows, once it has said so on its output.
  std::optional<unsigned> NamedDriver() const;
  void End();
  void Read();
  void Parse(const std::string& line);

  std::string error_;
  std::string folder_;
  std::string log_;     // the profile, one line a cycle
  std::string output_;  // what pw-profiler tells, among it the driver it follows
  int launches_ = 0;
  std::optional<unsigned> driver_;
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
