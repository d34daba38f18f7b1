// SPDX-License-Identifier: GPL-3.0-or-later
// Made-up recordings of faulty players, matched the way the sound tests match
// a recording of the playing loop: each fault must fail on PulseAudio, where
// nothing is forgiven, and on PipeWire, where a missed cycle is forgiven only
// where the server itself reports one, and rarely.
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <functional>
#include <optional>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "recording/loop_match.h"
#include "tests/support/environment_override.h"

namespace {

constexpr std::size_t kRate = 48000;
constexpr std::size_t kLoop = 4800;  // a tenth of a second, as the player tests play

// The server's word, made up: a missed cycle reported within one 256-sample
// cycle of `at`, or everywhere.
class ReportedMiss : public ServerMisses {
public:
  explicit ReportedMiss(std::optional<std::size_t> at, std::string word = "a made-up missed cycle")
      : at_(at), word_(std::move(word)) {}
  std::optional<std::string> MissAt(std::size_t at) const override {
    if (at_ && (at + 256 < *at_ || at > *at_ + 256)) return std::nullopt;
    return word_;
  }
  std::uint32_t Rate() const override { return kRate; }

private:
  std::optional<std::size_t> at_;
  std::string word_;
};

// A player's stream: `recordingLength` samples heard from the loop's index
// 1234 on, which the player's fault edits as the timeline `t` passes.
using Fault = std::function<void(std::size_t& t, std::vector<std::int16_t>& heard, const std::vector<std::int16_t>& loop)>;

std::vector<std::int16_t> Heard(const std::vector<std::int16_t>& loop, const Fault& fault,
                                std::size_t recordingLength = kRate) {
  std::vector<std::int16_t> heard;
  for (std::size_t t = 1234; heard.size() < recordingLength;) {
    fault(t, heard, loop);
    heard.push_back(loop[t % loop.size()]);
    ++t;
  }
  heard.resize(recordingLength);
  return heard;
}

// Zeros for `count` samples at every `every` of the timeline, the loop going
// on in time after them.
Fault HolesInTime(std::size_t every, std::size_t count) {
  return [=](std::size_t& t, std::vector<std::int16_t>& heard, const std::vector<std::int16_t>&) {
    if (t % every == 0) {
      heard.insert(heard.end(), count, 0);
      t += count;
    }
  };
}

// `count` samples lost at every `every` of the timeline, no silence.
Fault Lost(std::size_t every, std::size_t count) {
  return [=](std::size_t& t, std::vector<std::int16_t>&, const std::vector<std::int16_t>&) {
    if (t % every == 0) t += count;
  };
}

// Once, where the timeline reaches `at`.
Fault Once(std::size_t at, std::function<void(std::size_t&, std::vector<std::int16_t>&)> edit) {
  return [=](std::size_t& t, std::vector<std::int16_t>& heard, const std::vector<std::int16_t>&) {
    if (t == at) edit(t, heard);
  };
}

// How far the sound tests' match follows the loop, from where it is found.
std::size_t Followed(const std::vector<std::int16_t>& heard, const std::vector<std::int16_t>& loop, Resume resume) {
  const auto found = LoopFinder(loop).Find(heard);
  if (!found) return 0;
  return found->start + TimelineRun(heard, found->start, loop, found->phase, resume);
}

struct Player {
  std::string name;
  Fault fault;
};

class FaultyPlayer : public testing::TestWithParam<Player> {};

TEST_P(FaultyPlayer, FailsOnEveryServer) {
  const std::vector<std::int16_t> loop = DistinctPattern(kLoop, 11);
  const std::vector<std::int16_t> heard = Heard(loop, GetParam().fault);
  EXPECT_LT(Followed(heard, loop, Resume::InTime), heard.size()) << "PulseAudio";
  // PipeWire, reporting a missed cycle right where the loop first breaks.
  const std::size_t firstBreak = MatchingRun(heard, 0, loop, 1234);
  const ReportedMiss there(firstBreak);
  EXPECT_LT(Followed(heard, loop, Resume{&there}), heard.size()) << "PipeWire, a miss reported at the break";
  // Even a server that reports a miss everywhere has one forgiven per 5 s.
  const ReportedMiss everywhere(std::nullopt);
  EXPECT_LT(Followed(heard, loop, Resume{&everywhere}), heard.size()) << "PipeWire, a miss reported everywhere";
}

INSTANTIATE_TEST_SUITE_P(
    Players, FaultyPlayer,
    testing::Values(
        Player{"Holes256Every100ms", HolesInTime(4800, 256)}, Player{"Holes1024Every25ms", HolesInTime(1200, 1024)},
        Player{"OneHoleOf64", Once(20000, [](std::size_t& now, std::vector<std::int16_t>& heard) {
                 heard.insert(heard.end(), 64, 0);
                 now += 64;
               })},
        Player{"Lost128Every10ms", Lost(480, 128)}, Player{"Lost256Every100ms", Lost(4800, 256)},
        // 500 zeros where the loop plays its index 3000, then its first sample.
        Player{"RestartedAfterSilence", Once(20000 - 20000 % kLoop + 3000,
                                             [](std::size_t& now, std::vector<std::int16_t>& heard) {
                                               heard.insert(heard.end(), 500, 0);
                                               now = now - now % kLoop + kLoop;
                                             })},
        Player{"OneSampleRepeated", [](std::size_t& now, std::vector<std::int16_t>& heard, const std::vector<std::int16_t>& loop) {
                 if (now == 20000) heard.push_back(loop[(now - 1) % loop.size()]);
               }},
        Player{"OneSampleSkipped", Once(20000, [](std::size_t& now, std::vector<std::int16_t>&) { ++now; })}),
    [](const auto& p) { return p.param.name; });

// A clean player passes everywhere; one missed cycle passes on PipeWire only
// where the server reports it, and two in a second do not.
TEST(FaultyPlayer, ACleanLoopPassesAndAMissOnlyOnTheServersWord) {
  const std::vector<std::int16_t> loop = DistinctPattern(kLoop, 11);
  const auto none = [](std::size_t&, std::vector<std::int16_t>&, const std::vector<std::int16_t>&) {};
  const std::vector<std::int16_t> clean = Heard(loop, none);
  const ReportedMiss everywhere(std::nullopt);
  EXPECT_EQ(Followed(clean, loop, Resume::InTime), clean.size());
  EXPECT_EQ(Followed(clean, loop, Resume{&everywhere}), clean.size());

  struct Miss {
    std::string name;
    Fault fault;
  };
  const std::size_t at = 30000;  // the timeline's sample: heard at at - 1234
  for (const Miss& miss :
       {Miss{"a cycle of silence, the loop in time", Once(at, [](std::size_t& t, std::vector<std::int16_t>& heard) {
               heard.insert(heard.end(), 256, 0);
               t += 256;
             })},
        Miss{"a cycle of silence, the loop late", Once(at, [](std::size_t&, std::vector<std::int16_t>& heard) {
               heard.insert(heard.end(), 256, 0);
             })},
        Miss{"a cycle lost from the recording", Once(at, [](std::size_t& t, std::vector<std::int16_t>&) { t += 256; })}}) {
    const std::vector<std::int16_t> heard = Heard(loop, miss.fault);
    const ReportedMiss there(at - 1234);
    const ReportedMiss elsewhere(at - 1234 + 1024);
    EXPECT_LT(Followed(heard, loop, Resume::InTime), heard.size()) << miss.name << ", PulseAudio";
    EXPECT_EQ(Followed(heard, loop, Resume{&there}), heard.size()) << miss.name << ", reported there";
    EXPECT_LT(Followed(heard, loop, Resume{&elsewhere}), heard.size()) << miss.name << ", reported elsewhere";
  }
  // Two misses in one second: one is forgiven, the other fails.
  const auto twice = [](std::size_t& t, std::vector<std::int16_t>& heard, const std::vector<std::int16_t>&) {
    if (t == 10000 || t == 30000) {
      heard.insert(heard.end(), 256, 0);
      t += 256;
    }
  };
  const std::vector<std::int16_t> heard = Heard(loop, twice);
  EXPECT_LT(Followed(heard, loop, Resume{&everywhere}), heard.size());
  // Over five seconds the second is forgiven as well.
  EXPECT_EQ(Followed(Heard(loop, twice, 5 * kRate + 1), loop, Resume{&everywhere}), 5 * kRate + 1);
}

// Each miss forgiven is written, with the test that forgave it, to the file
// the test command reads to list them: a passing test's output is not shown.
TEST(FaultyPlayer, AForgivenMissIsWrittenToTheLogWithTheTest) {
  const std::string log = testing::TempDir() + "kvintala_forgiven_test.log";
  std::remove(log.c_str());
  const EnvironmentOverride toLog("KVINTALA_FORGIVEN_LOG", log.c_str());
  const std::vector<std::int16_t> loop = DistinctPattern(kLoop, 12);
  const std::size_t at = 41000;
  const std::vector<std::int16_t> heard = Heard(loop, Once(at, [](std::size_t& t, std::vector<std::int16_t>& h) {
                                                  h.insert(h.end(), 512, 0);
                                                  t += 512;
                                                }));
  // A word no other case gives (each miss is told once in a process), with
  // the distance to the break that the graph's profile adds to its word.
  const ReportedMiss there(at - 1234, "the miss of the log's test (3 ms from the break)");
  const ReportedMiss fartherAway(at - 1234, "the miss of the log's test (5 ms from the break)");
  ASSERT_EQ(Followed(heard, loop, Resume{&there}), heard.size());
  // Matched again from a later sample, the same miss is written once, though
  // it lies a little farther from the break.
  const auto found = LoopFinder(loop).Find(heard);
  ASSERT_TRUE(found);
  EXPECT_EQ(TimelineRun(heard, found->start + 1, loop, (found->phase + 1) % loop.size(), Resume{&fartherAway}),
            heard.size() - found->start - 1);
  std::ostringstream read;
  read << std::ifstream(log).rdbuf();
  const std::string written = read.str();
  // The program's name, and the case's under ctest (its --gtest_filter).
  EXPECT_TRUE(written.starts_with(program_invocation_short_name)) << written;
  EXPECT_NE(written.find("512 samples of silence, then the loop in time"), std::string::npos) << written;
  EXPECT_NE(written.find("the server's word: the miss of the log's test"), std::string::npos) << written;
  EXPECT_EQ(std::count(written.begin(), written.end(), '\n'), 1) << written;
  std::remove(log.c_str());
}

}  // namespace
