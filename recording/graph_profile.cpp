// SPDX-License-Identifier: GPL-3.0-or-later
#include "recording/graph_profile.h"

#include <fcntl.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

using namespace std::chrono_literals;

// A cycle whose driver woke more than this many periods after the last is
// logged as 1.4 periods by pw-profiler, the mark of a late cycle.
constexpr double kLateCycle = 1.3;
// A node's state at the end of the cycle: 3 is finished; 1 and 2 (triggered,
// awake) did not finish in time.
constexpr int kFinished = 3;
// How often pw-profiler is started in the hope that it follows the recorded
// sink's driver.
constexpr int kLaunches = 4;

}  // namespace

// Reads pactl's listing once as a small state machine: each "Name: " line decides whether the
// lines after it belong to the wanted sink, and the first object.id inside that sink is the
// answer. LC_ALL=C keeps the labels untranslated, as the search is for literal English text.
std::optional<unsigned> SinkNode(const std::string& sink) {
  FILE* list = popen("LC_ALL=C pactl list sinks 2>/dev/null", "r");
  if (!list) return std::nullopt;
  std::optional<unsigned> node;
  bool inSink = false;
  char line[1024];
  while (std::fgets(line, sizeof line, list)) {
    const std::string text(line);
    // The newline belongs to the comparison: without it "null" would also match a sink named
    // "null2".
    if (text.find("Name: ") != std::string::npos) inSink = text.find("Name: " + sink + "\n") != std::string::npos;
    const auto id = text.find("object.id = \"");
    // 13 is the length of the searched text up to and including its opening quote; atoi stops at
    // the closing one.
    if (inSink && id != std::string::npos && !node) node = static_cast<unsigned>(std::atoi(line + id + 13));
  }
  pclose(list);
  return node;
}

bool GraphProfile::OnPipeWire() {
  const char* server = std::getenv("KVINTALA_SOUND_SERVER");
  return server && std::string(server) == "pipewire";
}

GraphProfile::GraphProfile(const std::string& sink) {
  const char* runtime = std::getenv("KVINTALA_PULSE_DIR");
  if (!runtime) {
    error_ = "KVINTALA_PULSE_DIR is not set";
    return;
  }
  char folder[] = "/tmp/kvintala-profile.XXXXXX";
  if (!mkdtemp(folder)) {
    error_ = "no folder for the profile";
    return;
  }
  folder_ = folder;
  // The environment for the profiler, made before the fork: the child may
  // only call what is safe after a fork in a process with threads.
  std::vector<std::string> variables{std::string("PIPEWIRE_RUNTIME_DIR=") + runtime};
  // An inherited PIPEWIRE_RUNTIME_DIR is dropped so that the one set above is the only one, and
  // LD_PRELOAD so that a library preloaded into this process does not follow into the profiler.
  for (char** e = environ; *e; ++e)
    if (std::strncmp(*e, "PIPEWIRE_RUNTIME_DIR=", 21) != 0 && std::strncmp(*e, "LD_PRELOAD=", 11) != 0)
      variables.emplace_back(*e);
  // One deadline covers every launch and the wait for the first cycle, so the constructor's
  // polling ends after about five seconds in total.
  const auto deadline = Clock::now() + 5s;
  if (!FollowDriverOf(sink, variables, deadline)) return;
  // The reader copies log_ once, when it starts, so it may start only after the last launch has
  // settled which log that is.
  reader_ = std::thread(&GraphProfile::Read, this);
  while (Clock::now() < deadline) {
    {
      std::lock_guard guard(mutex_);
      if (cycles_ > 0) return;
    }
    std::this_thread::sleep_for(5ms);
  }
  error_ = "pw-profiler logged no cycle";
}

// A device that a stream has just left runs a moment longer; another that
// keeps running leaves no profile of this one.
bool GraphProfile::FollowDriverOf(const std::string& sink, const std::vector<std::string>& environment,
                                  Clock::time_point deadline) {
  const std::optional<unsigned> node = SinkNode(sink);
  for (int launch = 0; launch < kLaunches && Clock::now() < deadline; ++launch) {
    if (!Launch(environment)) return false;
    while (!(driver_ = NamedDriver()) && Clock::now() < deadline) std::this_thread::sleep_for(5ms);
    // Where the sink's node is unknown, whichever driver was named is accepted.
    if (driver_ && (!node || *driver_ == *node)) return true;
    if (driver_)
      std::fprintf(stderr, "pw-profiler followed driver %u, not %s's node %u\n", *driver_, sink.c_str(), *node);
    End();
  }
  driver_.reset();
  error_ = "pw-profiler followed no driver of " + sink;
  return false;
}

bool GraphProfile::Launch(const std::vector<std::string>& environment) {
  // Fresh file names for each launch keep NamedDriver from reading the driver an earlier launch
  // named.
  ++launches_;
  log_ = folder_ + "/profile-" + std::to_string(launches_) + ".log";
  output_ = folder_ + "/output-" + std::to_string(launches_) + ".txt";
  std::vector<std::string> variables = environment;
  std::vector<char*> envp;
  // These pointers reach into `variables`, which must neither change nor go away before the exec.
  for (auto& v : variables) envp.push_back(v.data());
  envp.push_back(nullptr);
  // Line by line: it names the driver it follows on standard output.
  const char* argv[] = {"stdbuf", "-oL", "pw-profiler", "-o", log_.c_str(), nullptr};
  const std::string folder = folder_;
  pid_ = fork();
  if (pid_ == 0) {
    // It writes its plot scripts into the working folder when it ends.
    if (chdir(folder.c_str()) != 0) _exit(127);
    const int null = open("/dev/null", O_RDWR);
    const int out = open(output_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    dup2(out, 1);
    dup2(null, 2);
    execvpe("stdbuf", const_cast<char**>(argv), envp.data());
    // A failed exec ends only the child, without running the parent's exit handlers. The parent
    // has already returned true by then and notices only that no driver is ever named.
    _exit(127);
  }
  if (pid_ < 0) {
    error_ = "cannot start pw-profiler";
    return false;
  }
  return true;
}

std::optional<unsigned> GraphProfile::NamedDriver() const {
  std::ifstream in(output_);
  for (std::string line; std::getline(in, line);)
    if (line.rfind("logging driver ", 0) == 0) return static_cast<unsigned>(std::atoi(line.c_str() + 15));
  return std::nullopt;
}

void GraphProfile::End() {
  // Makes a second call harmless: the destructor calls this even after FollowDriverOf has already
  // ended the last launch.
  if (pid_ <= 0) return;
  // stdbuf replaces itself with the profiler, so pid_ is the profiler's own and the signal reaches
  // it directly.
  kill(pid_, SIGINT);
  int status = 0;
  const auto deadline = Clock::now() + 2s;
  while (waitpid(pid_, &status, WNOHANG) == 0) {
    if (Clock::now() > deadline) {
      kill(pid_, SIGKILL);
      waitpid(pid_, &status, 0);
      break;
    }
    std::this_thread::sleep_for(5ms);
  }
  pid_ = -1;
}

GraphProfile::~GraphProfile() {
  // The order matters: the profiler stops writing, then the reader stops reading, and only then
  // does the folder go. A thread still joinable when its member is destroyed would terminate the
  // program.
  End();
  stopping_ = true;
  if (reader_.joinable()) reader_.join();
  if (!folder_.empty()) {
    std::error_code ignored;
    std::filesystem::remove_all(folder_, ignored);
  }
}

void GraphProfile::Read() {
  const std::string path = log_;
  std::ifstream in;
  std::string pending;
  char buffer[65536];
  while (!stopping_) {
    if (!in.is_open()) in.open(path);
    std::size_t got = 0;
    if (in.is_open()) {
      // A read that met the end of the file leaves its end and fail flags set; without clearing
      // them no later read would see the lines added since.
      in.clear();
      in.read(buffer, sizeof buffer);
      got = static_cast<std::size_t>(in.gcount());
    }
    if (got == 0) {
      std::this_thread::sleep_for(2ms);
      continue;
    }
    // A block may end in the middle of a line; the rest stays in `pending` until its newline
    // arrives.
    pending.append(buffer, got);
    const auto arrival = Clock::now();
    std::size_t newline;
    while ((newline = pending.find('\n')) != std::string::npos) {
      Parse(pending.substr(0, newline));
      pending.erase(0, newline + 1);
    }
    // Taken only after the loop, because Parse locks the same mutex itself.
    std::lock_guard guard(mutex_);
    // With periods of 2000 us, 10 cycles read at 50 ms put the start at 30 ms; 20 cycles read at
    // 65 ms put it at 25 ms, which replaces it as the earlier.
    const auto start = arrival - std::chrono::duration_cast<Clock::duration>(
                                     std::chrono::duration<double, std::micro>(periodsMicroseconds_));
    if (!start_ || start < *start_) start_ = start;
  }
}

void GraphProfile::Parse(const std::string& line) {
  std::vector<std::string> fields;
  std::stringstream columns(line);
  for (std::string field; std::getline(columns, field, '\t');) fields.push_back(field);
  if (fields.size() < 4) return;
  const double woke = std::atof(fields[0].c_str());
  const double period = std::atof(fields[3].c_str());
  // Text that is no number reads as 0, so such a line neither counts as a cycle nor moves the
  // timeline.
  if (period <= 0) return;
  std::string what;
  if (woke > kLateCycle * period)
    what = "the driver woke " + std::to_string(std::lround(woke)) + " us after its last cycle of " +
           std::to_string(std::lround(period)) + " us";
  // Each node of the graph: id, four times, two durations, state, 0.
  for (std::size_t f = 4; f + 6 < fields.size(); f += 8) {
    if (fields[f].find_first_not_of(' ') == std::string::npos) continue;
    const int state = std::atoi(fields[f + 6].c_str());
    if (state != 0 && state != kFinished)
      what += std::string(what.empty() ? "" : "; ") + "node " + fields[f] + " did not finish (state " +
              std::to_string(state) + ")";
  }
  std::lock_guard guard(mutex_);
  // Counted before the miss is stored, so a miss carries its own cycle's end: with periods of 2000
  // us, one in the third cycle is "graph cycle 3" at 6000 us.
  ++cycles_;
  periodsMicroseconds_ += period;
  if (!what.empty())
    misses_.emplace_back(periodsMicroseconds_, "graph cycle " + std::to_string(cycles_) + ": " + what);
}

std::optional<std::string> GraphProfile::MissNear(Clock::time_point when, Clock::duration margin) const {
  // Held to the end, since `nearest` points into misses_, which the reader thread may reallocate
  // as it adds to it.
  std::lock_guard guard(mutex_);
  if (!start_) return std::nullopt;
  const double at = std::chrono::duration<double, std::micro>(when - *start_).count();
  const double within = std::chrono::duration<double, std::micro>(margin).count();
  const std::pair<double, std::string>* nearest = nullptr;
  for (const auto& miss : misses_)
    if (std::abs(miss.first - at) <= within && (!nearest || std::abs(miss.first - at) < std::abs(nearest->first - at)))
      nearest = &miss;
  if (!nearest) return std::nullopt;
  // Negative when the cycle ended before `when`: a miss at 12000 us asked about at 20000 us gives
  // "(-8 ms from the break)". MissNamed in recording/loop_match.cpp cuts off exactly this ending
  // to recognise the same miss again, so the two wordings must stay alike.
  return nearest->second + " (" + std::to_string(std::lround((nearest->first - at) / 1000)) + " ms from the break)";
}
