// SPDX-License-Identifier: GPL-3.0-or-later
#include "recording/monitor_recorder.h"

#include "recording/graph_profile.h"

#include <pulse/error.h>
#include <pulse/simple.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace {

constexpr std::chrono::milliseconds kBlock{10};
// What the recorder asks the server for at a time.  PipeWire runs the
// device's whole graph at the smallest latency any stream asks for: a
// recorder asking less than the player would make the graph's cycle
// shorter than on a desktop where the program plays alone, and misses of
// the cycle more frequent.  Asking more, it would set a longer cycle until
// the player's stream comes, and the graph's change of cycle then cost the
// recording part of a cycle (the loop found up to 1792 samples ahead at
// every stream's start).  The player's own 25 ms: the same cycle throughout.
constexpr std::chrono::milliseconds kFragment{25};
constexpr std::chrono::seconds kFirstBlockMargin{6};

}  // namespace

std::string TestSinkName() {
  const char* sink = std::getenv("KVINTALA_TEST_SINK");
  return sink ? sink : "";
}

bool SetTestSinkVolume(pa_volume_t volume) {
  const std::string command = "pactl set-sink-volume '" + TestSinkName() + "' " +
                              std::to_string(volume) + " >/dev/null 2>&1";
  return !TestSinkName().empty() && std::system(command.c_str()) == 0;
}

// A break in the recording at `at` is the server's where its profile shows a
// missed cycle: within the recorder's block (the estimate of when a sample
// played is late by up to one), a graph cycle and the profile's own timing.
class MonitorRecorder::ProfiledMisses : public ServerMisses {
public:
  ProfiledMisses(const MonitorRecorder& recorder, const GraphProfile& profile)
      : recorder_(recorder), profile_(profile) {}
  std::optional<std::string> MissAt(std::size_t at) const override {
    return profile_.MissNear(recorder_.PlayedAt(at) - kBlock / 2, kBlock / 2 + kMargin);
  }
  std::uint32_t Rate() const override { return recorder_.Rate(); }
  std::string NearestMiss(std::size_t at) const override {
    return profile_.MissNear(recorder_.PlayedAt(at) - kBlock / 2, std::chrono::hours(1))
        .value_or("no missed cycle in the whole profile");
  }

private:
  static constexpr std::chrono::milliseconds kMargin{15};
  const MonitorRecorder& recorder_;
  const GraphProfile& profile_;
};

MonitorRecorder::MonitorRecorder(std::uint32_t rate, std::string sink, std::uint8_t channels)
    : rate_(rate), channels_(channels), sink_(sink.empty() ? TestSinkName() : std::move(sink)) {}

MonitorRecorder::~MonitorRecorder() { Stop(); }

bool MonitorRecorder::Start() {
  if (sink_.empty()) {
    error_ = "KVINTALA_TEST_SINK is not set";
    return false;
  }
  const std::string source = sink_ + ".monitor";
  const pa_sample_spec sampleSpec{PA_SAMPLE_S16LE, rate_, channels_};
  // The default record fragment is 2 s, which would lose over a second at
  // the start; see kFragment.
  pa_buffer_attr attr;
  attr.maxlength = static_cast<std::uint32_t>(-1);
  attr.tlength = attr.prebuf = attr.minreq = static_cast<std::uint32_t>(-1);
  attr.fragsize = static_cast<std::uint32_t>(pa_usec_to_bytes(
      std::chrono::duration_cast<std::chrono::microseconds>(kFragment).count(), &sampleSpec));
  int err = 0;
  pa_channel_map stereo;
  pa_channel_map_init_stereo(&stereo);
  connection_ = pa_simple_new(nullptr, "Kvintala test recorder", PA_STREAM_RECORD, source.c_str(), "monitor",
                              &sampleSpec, channels_ == 2 ? &stereo : nullptr, &attr, &err);
  if (!connection_) {
    error_ = std::string("cannot record ") + source + ": " + pa_strerror(err);
    return false;
  }
  running_ = true;
  thread_ = std::thread(&MonitorRecorder::Run, this);
  // An idle null sink may take up to its 2 s block to notice the recorder
  // (1.98 s seen after another recorder had just closed), and a busy machine
  // adds to that; from the first block on the recording keeps time.
  const auto deadline = Clock::now() + kFirstBlockMargin;
  while (Count() == 0 && running_ && Clock::now() < deadline) std::this_thread::sleep_for(kBlock);
  if (Count() == 0) {
    error_ = "no samples from " + source;
    return false;
  }
  if (GraphProfile::OnPipeWire()) {
    profile_ = std::make_unique<GraphProfile>(sink_);
    // Without the server's word nothing is forgiven: the checks stay strict.
    if (profile_->Running())
      misses_ = std::make_unique<ProfiledMisses>(*this, *profile_);
    else
      std::fprintf(stderr, "no profile of PipeWire's graph (%s): no missed cycle is forgiven\n",
                   profile_->Error().c_str());
  }
  return true;
}

const ServerMisses* MonitorRecorder::Misses() const { return misses_.get(); }

std::optional<unsigned> MonitorRecorder::ProfiledDriver() const {
  return profile_ && profile_->Running() ? profile_->FollowedDriver() : std::nullopt;
}

Resume ServerResume(const MonitorRecorder& recorder, std::size_t offset) { return Resume{recorder.Misses(), offset}; }

void MonitorRecorder::Stop() {
  stopping_ = true;

  if (thread_.joinable()) thread_.join();
  if (connection_) pa_simple_free(connection_);
  connection_ = nullptr;
}

void MonitorRecorder::Run() {
  const std::size_t blockSamples = rate_ * kBlock.count() / 1000 * channels_;
  std::vector<std::int16_t> block(blockSamples);
  int err = 0;
  while (!stopping_) {
    if (pa_simple_read(connection_, block.data(), block.size() * 2, &err) < 0) break;
    const auto arrival = Clock::now();
    std::lock_guard guard(mutex_);
    samples_.insert(samples_.end(), block.begin(), block.end());
    blocks_.push_back({samples_.size() / channels_, arrival});
  }
  running_ = false;
}

std::size_t MonitorRecorder::Count() const {
  std::lock_guard guard(mutex_);
  return samples_.size() / channels_;
}

std::vector<std::int16_t> MonitorRecorder::Samples() const {
  std::lock_guard guard(mutex_);
  return samples_;
}

bool MonitorRecorder::WaitForCount(std::size_t count) const {
  // Generous: the recorder keeps real time, this only catches a dead server.
  const std::size_t missing = count - std::min(count, Count());
  const auto deadline =
      Clock::now() + std::chrono::seconds(2) + std::chrono::milliseconds(missing * 2000 / rate_);
  while (Count() < count) {
    if (!running_ || Clock::now() > deadline) return false;
    std::this_thread::sleep_for(kBlock);
  }
  return true;
}

bool MonitorRecorder::RecordFor(std::chrono::milliseconds duration) const {
  return WaitForCount(Count() + static_cast<std::size_t>(duration.count()) * rate_ / 1000);
}

MonitorRecorder::Clock::time_point MonitorRecorder::PlayedAt(std::size_t index) const {
  std::lock_guard guard(mutex_);
  const auto block = std::upper_bound(blocks_.begin(), blocks_.end(), index,
                                      [](std::size_t i, const Block& b) { return i < b.end; });
  if (block == blocks_.end()) return Clock::time_point::max();
  const auto later = std::chrono::duration<double>(double(block->end - 1 - index) / rate_);
  return block->arrival - std::chrono::duration_cast<Clock::duration>(later);
}
