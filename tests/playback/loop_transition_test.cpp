// SPDX-License-Identifier: GPL-3.0-or-later
// How the player's stream goes from one loop to another, sample by sample:
// no step larger than the loops' own, no zeros inserted, the new loop
// bit-exact once the ramp is over.  The loops are the program's own signals.
#include "sound/model/loop_transition.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "synth/core/impulse.h"
#include "synth/core/signals.h"
#include "recording/change_analysis.h"

namespace {

constexpr std::uint32_t kRate = 48000;

std::vector<std::int16_t> Samples(const synth::Signal& signal, std::uint32_t rate = kRate) {
  std::vector<std::int16_t> samples(synth::SignalDataLength(signal, static_cast<std::int32_t>(rate)) / 2);
  synth::FillSignal(samples, signal, static_cast<std::int32_t>(rate));
  return samples;
}

LoopSamples Loop(const synth::Signal& signal, std::uint32_t rate = kRate) {
  return LoopBuffer::Own(Samples(signal, rate));
}

// Every change here is checked against the larger of the two loops' own
// largest steps, exactly: where the ramp's slope would add to the loops' own,
// the player pulls the ramp back.

// A zero crossing may round one or two samples of a ramp to zero; a longer
// run is a gap.
constexpr std::size_t kZeroCrossing = 2;

std::vector<std::int16_t> Render(const LoopProgram& program, std::int64_t from, std::size_t count) {
  std::vector<std::int16_t> out(count);
  program.Render(from, out);
  return out;
}

// The loop from `phase` on, `count` samples, wrapping.
std::vector<std::int16_t> Looped(std::span<const std::int16_t> loop, std::size_t phase, std::size_t count) {
  std::vector<std::int16_t> out(count);
  for (std::size_t i = 0; i < count; ++i) out[i] = loop[(phase + i) % loop.size()];
  return out;
}

struct Change {
  std::string name;
  synth::Signal from, to;
};

const synth::Signal kSine1000 = synth::SineSignal{1000};
const synth::Signal kWhite = synth::NoiseSignal{synth::NoiseKind::White};
const synth::Signal kPink = synth::NoiseSignal{synth::NoiseKind::Pink};
const synth::Signal kBrown = synth::NoiseSignal{synth::NoiseKind::Brown};
const synth::Signal kImpulsePlus = synth::ImpulseSignal{synth::kPositivePeak};
const synth::Signal kImpulseMinus = synth::ImpulseSignal{synth::kNegativePeak};

// The changes a user makes while the loop plays, each at several places of
// the old loop: a peak, a zero crossing, the wrap of a short loop.
class SignalChange : public testing::TestWithParam<Change> {};

TEST_P(SignalChange, RampsIntoTheNewLoopFromItsFirstSample) {
  const LoopSamples oldLoop = Loop(GetParam().from);
  const LoopSamples newLoop = Loop(GetParam().to);
  const std::size_t ramp = RampLength(kRate);
  const int ownStep = std::max(LargestLoopStep(oldLoop->Readable()), LargestLoopStep(newLoop->Readable()));
  const std::size_t ownZeros = std::max(LongestLoopZeroRun(oldLoop->Readable()), LongestLoopZeroRun(newLoop->Readable()));
  const LoopProgram old = LoopProgram::Start(oldLoop, 1000);
  for (const std::int64_t at : {1000L, 1001L, 1012L, 1000L + 47L, 1000L + 4800L * 7 + 3,
                                1000L + static_cast<std::int64_t>(oldLoop->size()) - 1}) {
    SCOPED_TRACE("change at old loop index " + std::to_string(at - 1000));
    const LoopProgram next = old.ChangeSignal(at, newLoop, ramp);
    const auto used = static_cast<std::size_t>(next.SteadyFrom() - at);
    EXPECT_GE(used, ramp * 2 / 5);
    EXPECT_LE(used, ramp);
    const std::size_t window = kRate / 100;
    const std::vector<std::int16_t> heard = [&] {
      std::vector<std::int16_t> before = Render(old, at - static_cast<std::int64_t>(window), window);
      const std::vector<std::int16_t> after = Render(next, at, used + newLoop->size() + window);
      before.insert(before.end(), after.begin(), after.end());
      return before;
    }();
    EXPECT_LE(LargestStep(heard), ownStep);
    EXPECT_LE(LongestZeroRun(std::span(heard).subspan(window - 1, used + 2)), std::max(ownZeros, kZeroCrossing));
    EXPECT_EQ(std::vector(heard.begin() + static_cast<std::ptrdiff_t>(window + used), heard.end()),
              Looped(newLoop->Readable(), 0, newLoop->size() + window));
  }
}

INSTANTIATE_TEST_SUITE_P(
    Changes, SignalChange,
    testing::Values(Change{"SineToWhiteNoise", kSine1000, kWhite},
                    Change{"WhiteToPinkNoise", kWhite, kPink},
                    Change{"PinkToBrownNoise", kPink, kBrown},
                    Change{"BrownNoiseToSine", kBrown, kSine1000},
                    Change{"ImpulseSign", kImpulsePlus, kImpulseMinus},
                    Change{"ImpulseToSquare", kImpulseMinus, synth::SquareSignal{100, 100}},
                    Change{"SquareStep", synth::SquareSignal{100, 100}, synth::SquareSignal{101, 100}},
                    Change{"ShortSquareStep", synth::SquareSignal{1, 1}, synth::SquareSignal{2, 1}},
                    Change{"SquareToDualSine", synth::SquareSignal{20, 30}, synth::DualSineSignal{1000, 1500, 2}},
                    Change{"DualSineOk", synth::DualSineSignal{1000, 1500, 2}, synth::DualSineSignal{1000, 1600, 2}},
                    Change{"DualSineToSine", synth::DualSineSignal{440, 3000, 1}, kSine1000},
                    // A slow part under a fast one: the ramp meets the fast
                    // part's own steps on top of the slow part's difference.
                    Change{"DualSineWithASlowPart", synth::DualSineSignal{60, 7000, 4},
                           synth::DualSineSignal{60, 7001, 4}}),
    [](const auto& c) { return c.param.name; });

// A new frequency of a running tone: a crossfade where the loop is heard, so
// the tone goes on at the same place of the loop, slow tones included.
struct FrequencyStep {
  std::int32_t from, to;
  std::uint32_t rate;
};

class FrequencyChange : public testing::TestWithParam<FrequencyStep> {};

TEST_P(FrequencyChange, CrossfadesAtThePlaceHeardAndGoesOnBitExact) {
  const auto [from, to, rate] = GetParam();
  const LoopSamples oldLoop = Loop(synth::SineSignal{from}, rate);
  const LoopSamples newLoop = Loop(synth::SineSignal{to}, rate);
  ASSERT_EQ(oldLoop->size(), newLoop->size());
  const std::size_t ramp = RampLength(rate);
  const int ownStep = std::max(LargestLoopStep(oldLoop->Readable()), LargestLoopStep(newLoop->Readable()));
  const LoopProgram old = LoopProgram::Start(oldLoop, 0);
  // Early on the two tones are nearly in phase, half-way through the loop
  // they are opposite, and at the end the crossfade wraps the loop.
  for (const std::size_t place : {std::size_t{7}, oldLoop->size() / 2, oldLoop->size() - 10}) {
    SCOPED_TRACE("change at loop index " + std::to_string(place));
    const auto at = static_cast<std::int64_t>(oldLoop->size() + place);
    const LoopProgram next = old.ChangeInPlace(at, newLoop, ramp);
    const auto used = static_cast<std::size_t>(next.SteadyFrom() - at);
    EXPECT_GE(used, ramp * 2 / 5);
    EXPECT_LE(used, ramp);
    std::vector<std::int16_t> heard = Render(old, at - 100, 100);
    const std::vector<std::int16_t> after = Render(next, at, used + 1000);
    heard.insert(heard.end(), after.begin(), after.end());
    EXPECT_LE(LargestStep(heard), ownStep);
    EXPECT_EQ(std::vector(after.begin() + static_cast<std::ptrdiff_t>(used), after.end()),
              Looped(newLoop->Readable(), (place + used) % newLoop->size(), 1000));
    EXPECT_EQ(next.LoopOffsetAt(at), place);
  }
}

INSTANTIATE_TEST_SUITE_P(Steps, FrequencyChange,
                         testing::Values(FrequencyStep{1000, 1001, 48000}, FrequencyStep{1000, 999, 48000},
                                         FrequencyStep{1000, 2000, 48000}, FrequencyStep{250, 251, 44100},
                                         FrequencyStep{15000, 15001, 96000}, FrequencyStep{50, 53, 48000}),
                         [](const auto& c) {
                           return std::to_string(c.param.from) + "To" + std::to_string(c.param.to) + "At" +
                                  std::to_string(c.param.rate);
                         });

// A ramp is no longer than the signals need: noise and squares change over
// 2 ms, while a slow tone keeps the whole 5 ms, and a short ramp is a plain
// raised cosine.
struct RampCase {
  std::string name;
  synth::Signal from, to;
  std::int64_t at;       // the old loop's index
  std::size_t expected;  // samples at 48000 Hz
};

class ShortestRamp : public testing::TestWithParam<RampCase> {};

TEST_P(ShortestRamp, IsTheShortestTheSignalsAllow) {
  const LoopSamples oldLoop = Loop(GetParam().from);
  const LoopSamples newLoop = Loop(GetParam().to);
  const LoopProgram old = LoopProgram::Start(oldLoop, 0);
  const std::int64_t at = GetParam().at;
  const LoopProgram next = old.ChangeSignal(at, newLoop, RampLength(kRate));
  const auto used = static_cast<std::size_t>(next.SteadyFrom() - at);
  EXPECT_EQ(used, GetParam().expected);
  if (used == RampLength(kRate)) return;
  const std::vector<std::int16_t> heard = Render(next, at, used);
  const std::vector<std::int16_t> oldHeard = Render(old, at, used);
  for (std::size_t k = 0; k < used; ++k) {
    const double tail = (*newLoop)[newLoop->size() - used + k];
    const double fall = RampFall(k, used);
    ASSERT_EQ(heard[k], std::lround(oldHeard[k] * fall + tail * (1.0 - fall))) << "at ramp sample " << k;
  }
}

INSTANTIATE_TEST_SUITE_P(Changes, ShortestRamp,
                         testing::Values(RampCase{"WhiteToPinkNoise", kWhite, kPink, 1234, 96},
                                         RampCase{"SineToWhiteNoise", kSine1000, kWhite, 12, 96},
                                         RampCase{"SquareStep", synth::SquareSignal{100, 100},
                                                  synth::SquareSignal{101, 101}, 30011, 96},
                                         // At the old tone's peak, the new one near zero.
                                         RampCase{"SlowSineToSlowSine", synth::SineSignal{50},
                                                  synth::SineSignal{70}, 240, 240},
                                         // Both slow tones near zero: nothing moves fast.
                                         RampCase{"SlowSinesBothNearZero", synth::SineSignal{50},
                                                  synth::SineSignal{70}, 0, 96}),
                         [](const auto& c) { return c.param.name; });

TEST(LoopProgram, FadeOutEndsInSilenceWithoutAStep) {
  const LoopSamples loop = Loop(kSine1000);
  const std::size_t ramp = RampLength(kRate);
  const LoopProgram old = LoopProgram::Start(loop, 0);
  // Index 12 of the 1 kHz loop is its peak.
  const LoopProgram stopped = old.FadeOut(12, ramp);
  std::vector<std::int16_t> heard = Render(old, 0, 12);
  const std::vector<std::int16_t> after = Render(stopped, 12, ramp + 500);
  heard.insert(heard.end(), after.begin(), after.end());
  EXPECT_LE(LargestStep(heard), LargestLoopStep(loop->Readable()));
  EXPECT_TRUE(std::all_of(after.begin() + static_cast<std::ptrdiff_t>(ramp), after.end(),
                          [](std::int16_t s) { return s == 0; }));
  EXPECT_TRUE(stopped.SilentFrom(12 + static_cast<std::int64_t>(ramp)));
  EXPECT_FALSE(stopped.LoopOffsetAt(12).has_value());
}

// A slow tone cannot fall from its peak to silence in 5 ms within its own
// steps: the fade stays a raised cosine (no corners) rather than a line.
TEST(LoopProgram, AFadeTooSteepForTheBoundStaysARaisedCosine) {
  const LoopSamples loop = Loop(synth::SineSignal{20});
  const std::size_t ramp = RampLength(kRate);
  const auto peak = static_cast<std::int64_t>(kRate / 80);  // a quarter period of 20 Hz
  const std::vector<std::int16_t> old = Render(LoopProgram::Start(loop, 0), peak, ramp);
  const std::vector<std::int16_t> faded = Render(LoopProgram::Start(loop, 0).FadeOut(peak, ramp), peak, ramp);
  for (std::size_t k = 0; k < ramp; ++k)
    ASSERT_EQ(faded[k], std::lround(old[k] * RampFall(k, ramp))) << "at ramp sample " << k;
}

// Speaker on again while the fade of the speaker off still plays: the loop
// rises from what is left; once the fade is over, it starts plainly from its
// first sample.
TEST(LoopProgram, StartAfterAFadeOutIsPlainOnceItIsSilent) {
  const LoopSamples loop = Loop(synth::SquareSignal{100, 100});
  const std::size_t ramp = RampLength(kRate);
  const LoopProgram stopped = LoopProgram::Start(loop, 0).FadeOut(50, ramp);
  const auto silentAt = 50 + static_cast<std::int64_t>(ramp);
  const LoopProgram restarted = stopped.ChangeSignal(silentAt, loop, ramp);
  EXPECT_EQ(restarted.SteadyFrom(), silentAt);
  EXPECT_EQ(Render(restarted, silentAt, 400), Looped(loop->Readable(), 0, 400));
  const LoopProgram early = stopped.ChangeSignal(60, loop, ramp);
  const auto used = static_cast<std::size_t>(early.SteadyFrom() - 60);
  std::vector<std::int16_t> heard = Render(stopped, 0, 60);
  const std::vector<std::int16_t> after = Render(early, 60, used + 400);
  heard.insert(heard.end(), after.begin(), after.end());
  EXPECT_LE(LargestStep(heard), LargestLoopStep(loop->Readable()));
  EXPECT_EQ(std::vector(after.begin() + static_cast<std::ptrdiff_t>(used), after.end()), Looped(loop->Readable(), 0, 400));
}

// A second change before the first ramp is over ramps from what is heard
// then, the first ramp included.
TEST(LoopProgram, AChangeDuringARampStartsFromTheRampItself) {
  const LoopSamples sine = Loop(kSine1000);
  const LoopSamples white = Loop(kWhite);
  const LoopSamples square = Loop(synth::SquareSignal{100, 100});
  const std::size_t ramp = RampLength(kRate);
  const LoopProgram first = LoopProgram::Start(sine, 0).ChangeSignal(100, white, ramp);
  ASSERT_GT(first.SteadyFrom(), 150);
  const LoopProgram second = first.ChangeSignal(150, square, ramp);
  const auto used = static_cast<std::size_t>(second.SteadyFrom() - 150);
  std::vector<std::int16_t> heard = Render(first, 0, 150);
  const std::vector<std::int16_t> after = Render(second, 150, used + 400);
  heard.insert(heard.end(), after.begin(), after.end());
  EXPECT_LE(LargestStep(heard), std::max(LargestLoopStep(white->Readable()), LargestLoopStep(square->Readable())));
  EXPECT_EQ(std::vector(after.begin() + static_cast<std::ptrdiff_t>(used), after.end()), Looped(square->Readable(), 0, 400));
}

// The server's read position may be behind a change not yet heard: the next
// change then starts before it, and ramps from what played before it.
TEST(LoopProgram, AChangeBeforeTheLastOneRampsFromWhatPlayedBefore) {
  const LoopSamples sine = Loop(kSine1000);
  const LoopSamples white = Loop(kWhite);
  const LoopSamples square = Loop(synth::SquareSignal{100, 100});
  const std::size_t ramp = RampLength(kRate);
  const LoopProgram first = LoopProgram::Start(sine, 0).ChangeSignal(1000, white, ramp);
  EXPECT_EQ(Render(first, 0, 1000), Looped(sine->Readable(), 0, 1000));
  const LoopProgram second = first.ChangeSignal(900, square, ramp);
  std::vector<std::int16_t> heard = Render(first, 0, 900);
  const std::vector<std::int16_t> after = Render(second, 900, ramp + 400);
  heard.insert(heard.end(), after.begin(), after.end());
  EXPECT_LE(LargestStep(heard), std::max(LargestLoopStep(sine->Readable()), LargestLoopStep(square->Readable())));
  EXPECT_LE(LongestZeroRun(heard), kZeroCrossing);
  EXPECT_EQ(Render(second.Pruned(950), 950, ramp + 400), Render(second, 950, ramp + 400));
}

// A stream that takes over where another left the loop (another channel
// layout) rises from silence at that place and goes on bit-exact.
TEST(LoopProgram, FadeInGoesOnAtThePlaceGiven) {
  const LoopSamples loop = Loop(kSine1000);
  const std::size_t ramp = RampLength(kRate);
  const LoopProgram resumed = LoopProgram::FadeIn(loop, 0, 30000, ramp);
  std::vector<std::int16_t> heard(1, 0);
  const std::vector<std::int16_t> after = Render(resumed, 0, ramp + 400);
  heard.insert(heard.end(), after.begin(), after.end());
  EXPECT_LE(LargestStep(heard), LargestLoopStep(loop->Readable()));
  EXPECT_EQ(std::vector(after.begin() + static_cast<std::ptrdiff_t>(ramp), after.end()),
            Looped(loop->Readable(), 30000 + ramp, 400));
  EXPECT_EQ(resumed.LoopOffsetAt(0), 30000u);
}

// A loop handed while its image is still being built (a sweep's) is read in
// place, not copied: what is heard must be what the copy gave, the silence
// past the part that was ready included, and so must the crossfade into the
// whole loop once it is ready, wherever the stream is then.
struct PartialLoop {
  std::string name;
  std::size_t ready;          // samples final when the loop was handed
  std::int64_t rewrittenAt;   // where the whole loop comes in, from the loop's start
};

class LoopReadInPlace : public testing::TestWithParam<PartialLoop> {};

TEST_P(LoopReadInPlace, SoundsAsItsCopyDid) {
  const auto& [name, ready, rewrittenAt] = GetParam();
  const auto image = std::make_shared<const std::vector<std::int16_t>>(Samples(kSine1000));
  const std::size_t length = image->size();
  ASSERT_LE(ready, length);
  std::vector<std::int16_t> partCopy(length);
  std::copy_n(image->begin(), ready, partCopy.begin());
  const std::size_t ramp = RampLength(kRate);
  const std::int64_t start = 100;
  const std::int64_t at = start + rewrittenAt;
  const LoopProgram copied =
      LoopProgram::Start(LoopBuffer::Own(partCopy), start).ChangeInPlace(at, LoopBuffer::Own(*image), ramp);
  const LoopProgram inPlace = LoopProgram::Start(LoopBuffer::InPlace(image, std::span(*image).first(ready), length), start)
                                  .ChangeInPlace(at, LoopBuffer::InPlace(image, *image, length), ramp);
  // On past the loop's end: the wrap as well.
  const std::size_t heard = static_cast<std::size_t>(at) + length + 1000;
  EXPECT_EQ(Render(inPlace, 0, heard), Render(copied, 0, heard));
}

INSTANTIATE_TEST_SUITE_P(
    Parts, LoopReadInPlace,
    testing::Values(PartialLoop{"WholeWhenHanded", 48000, 5000},
                    PartialLoop{"RewrittenBeforeTheEdge", 20007, 12000},
                    PartialLoop{"RewrittenAcrossTheEdge", 20007, 20007 - 100},
                    PartialLoop{"PlayedIntoTheSilenceFirst", 20007, 30000},
                    PartialLoop{"NothingReadyWhenHanded", 0, 500}),
    [](const auto& c) { return c.param.name; });

}  // namespace
