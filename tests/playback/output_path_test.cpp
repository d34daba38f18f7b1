// SPDX-License-Identifier: GPL-3.0-or-later
// What the output window's verdict says of a path the server reported: what
// alters the samples, and whether the tone can reach the speaker.
#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include <pulse/volume.h>

#include "sound/model/output_path.h"

namespace {

using Kind = Alteration::Kind;

const SampleFormat kS16At48k{"s16le", 16, 48000, 1};
const SampleFormat kMonoStream{"s16le", 16, 48000, 1, {"mono"}};
const SampleFormat kStereoStream{"s16le", 16, 48000, 2, {"front-left", "front-right"}};
const SampleFormat kMonoDevice{"s16le", 16, 48000, 1, {"mono"}};
const SampleFormat kStereoDevice{"float32le", 32, 48000, 2, {"front-left", "front-right"}};

struct VerdictCase {
  const char* name;
  SampleFormat device;
  std::optional<Volume> streamVolume, deviceVolume;
  std::optional<double> tone;
  std::vector<Alteration> expected;
  bool toneUnreachable;
  SampleFormat stream = kS16At48k;
};

constexpr Volume kFull{PA_VOLUME_NORM, false};
constexpr Volume kHalf{PA_VOLUME_NORM / 2, false};

const VerdictCase kCases[] = {
    {"SameRateFullVolume", kS16At48k, kFull, kFull, 1000, {}, false},
    // A float or wider device holds every 16-bit sample exactly.
    {"FloatDevice", {"float32le", 32, 48000, 2}, kFull, kFull, 1000, {}, false},
    {"Wider24BitDevice", {"s24le", 24, 48000, 1}, kFull, kFull, 1000, {}, false},
    {"VolumesNotYetKnown", kS16At48k, std::nullopt, std::nullopt, std::nullopt, {}, false},
    {"Resampled", {"s16le", 16, 44100, 1}, kFull, kFull, 1000, {{Kind::Resampled, 48000, 44100}}, false},
    {"StreamAtHalf", kS16At48k, kHalf, kFull, 1000, {{Kind::StreamVolume}}, false},
    {"StreamMutedAtFull", kS16At48k, Volume{PA_VOLUME_NORM, true}, kFull, 1000, {{Kind::StreamVolume}}, false},
    // Above full level the samples are scaled too (and may clip).
    {"DeviceAboveFull", kS16At48k, kFull, Volume{PA_VOLUME_NORM * 3 / 2, false}, 1000, {{Kind::DeviceVolume}},
     false},
    {"EightBitDevice", {"u8", 8, 48000, 1}, kFull, kFull, 1000, {{Kind::NarrowerFormat, 16, 8}}, false},
    {"EverythingAtOnce",
     {"alaw", 8, 44100, 2},
     kHalf,
     kHalf,
     1000,
     {{Kind::Resampled, 48000, 44100}, {Kind::StreamVolume}, {Kind::DeviceVolume}, {Kind::NarrowerFormat, 16, 8}},
     false},
    // The tone against half the device's rate, not the stream's.
    {"ToneBelowHalfTheDeviceRate", kS16At48k, kFull, kFull, 23999, {}, false},
    {"ToneAtHalfTheDeviceRate", kS16At48k, kFull, kFull, 24000, {}, true},
    {"ToneAboveHalfOnAResampledDevice", kS16At48k, kFull, kFull, 30000, {}, true},
    {"ToneAboveHalfOfA44100Device", {"s16le", 16, 44100, 1}, kFull, kFull, 22050, {{Kind::Resampled, 48000, 44100}},
     true},
    {"NoiseHasNoTone", kS16At48k, kFull, kFull, std::nullopt, {}, false},
    // The channels: each of the stream's positions on the device's channel of
    // that position, a mono stream on every channel; a position the device
    // lacks is mixed into the others.
    {"LeftOrRightOnAMonoDevice", kMonoDevice, kFull, kFull, 1000, {{Kind::MixedDown, 2, 1}}, false, kStereoStream},
    {"MonoStreamOnAStereoDevice", kStereoDevice, kFull, kFull, 1000, {}, false, kMonoStream},
    {"MonoStreamOnAMonoDevice", kMonoDevice, kFull, kFull, 1000, {}, false, kMonoStream},
    {"StereoStreamOnAStereoDevice", kStereoDevice, kFull, kFull, 1000, {}, false, kStereoStream},
    {"StereoStreamOnASwappedStereoDevice",
     {"s16le", 16, 48000, 2, {"front-right", "front-left"}}, kFull, kFull, 1000, {}, false, kStereoStream},
    {"StereoStreamOnASurroundDevice",
     {"s16le", 16, 48000, 6, {"front-left", "front-right", "rear-left", "rear-right", "front-center", "lfe"}},
     kFull, kFull, 1000, {}, false, kStereoStream},
    {"StereoStreamOnAFrontLeftOnlyDevice",
     {"s16le", 16, 48000, 1, {"front-left"}}, kFull, kFull, 1000, {{Kind::MixedDown, 2, 1}}, false, kStereoStream},
    // Before the server has named the positions, the channel counts judge.
    {"StereoStreamOnAMonoDeviceByCount", kS16At48k, kFull, kFull, 1000, {{Kind::MixedDown, 2, 1}}, false,
     {"s16le", 16, 48000, 2}},
    {"MonoStreamOnAStereoDeviceByCount", {"s16le", 16, 48000, 2}, kFull, kFull, 1000, {}, false, kS16At48k},
    {"MixedDownAndResampled", {"s16le", 16, 44100, 1, {"mono"}}, kHalf, kFull, 1000,
     {{Kind::Resampled, 48000, 44100}, {Kind::MixedDown, 2, 1}, {Kind::StreamVolume}}, false, kStereoStream},
};

class Verdict : public ::testing::TestWithParam<VerdictCase> {};

TEST_P(Verdict, ListsWhatAltersTheSamplesAndWarnsOfAnUnreachableTone) {
  const VerdictCase& c = GetParam();
  OutputPath path;
  path.streamSampleFormat = c.stream;
  path.deviceSampleFormat = c.device;
  path.streamVolume = c.streamVolume;
  path.deviceVolume = c.deviceVolume;
  const OutputVerdict verdict = JudgeOutputPath(path, c.tone);
  EXPECT_TRUE(verdict.known);
  EXPECT_EQ(verdict.alterations, c.expected);
  EXPECT_EQ(verdict.toneUnreachable, c.toneUnreachable);
}

INSTANTIATE_TEST_SUITE_P(Paths, Verdict, ::testing::ValuesIn(kCases),
                         [](const auto& param) { return std::string(param.param.name); });

TEST(VerdictWithoutAPath, SaysNothingUntilTheStreamAndItsDeviceAreKnown) {
  OutputPath path;
  path.streamSampleFormat = kS16At48k;
  const OutputVerdict verdict = JudgeOutputPath(path, 30000);
  EXPECT_FALSE(verdict.known);
  EXPECT_TRUE(verdict.alterations.empty());
  EXPECT_FALSE(verdict.toneUnreachable) << "no device rate to judge the tone by";
}

}  // namespace
