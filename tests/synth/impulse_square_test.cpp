// SPDX-License-Identifier: GPL-3.0-or-later
#include "synth/core/impulse.h"
#include "synth/core/square.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <clocale>
#include <cmath>
#include <numbers>
#include <string>
#include <utility>
#include <vector>

namespace {

using Samples = std::vector<std::int16_t>;

// The buffer is half a second long, so at 48000 it holds 24000 samples. Because it starts out as
// -7, a sample that FillImpulse leaves unwritten shows up as a stray non-zero value in the
// silence.
Samples Impulse(std::int32_t peak, std::int32_t rate) {
  Samples out(static_cast<std::size_t>(rate / 2), std::int16_t{-7});  // junk to overwrite
  synth::FillImpulse(out, peak, rate);
  return out;
}

// The distance from the found element to rend() counts the samples up to and including it, so one
// less is its index. If every sample is zero, the subtraction wraps to the largest size_t, which
// matches no expected index.
std::size_t LastNonZero(const Samples& s) {
  const auto it = std::find_if(s.rbegin(), s.rend(), [](std::int16_t v) { return v != 0; });
  return static_cast<std::size_t>(s.rend() - it) - 1;
}

// Returns s.size() when every sample is zero.
std::size_t FirstNonZero(const Samples& s) {
  return static_cast<std::size_t>(std::find_if(s.begin(), s.end(), [](std::int16_t v) { return v != 0; }) -
                                  s.begin());
}

// The two non-zero bounds mirror each other, so they add up to pulseLength: 6 + 4794 = 4800. Each
// index in samples must lie below rate / 2, since the test reads it unchecked.
struct ImpulseCase {
  std::int32_t peak;
  std::int32_t rate;
  std::size_t pulseLength;
  std::size_t firstNonZero;
  std::size_t lastNonZero;
  std::vector<std::pair<std::size_t, std::int16_t>> samples;  // index, value
};

class ImpulseLoop : public ::testing::TestWithParam<ImpulseCase> {};

TEST_P(ImpulseLoop, KnownSamplesPulseAndSilence) {
  const ImpulseCase& c = GetParam();
  const Samples s = Impulse(c.peak, c.rate);
  EXPECT_EQ(static_cast<std::size_t>(synth::ImpulsePulseLength(c.rate)), c.pulseLength);
  // Pulse and silence together must fill the loop exactly: at 48000, 4800 samples of pulse leave
  // 19200 of silence.
  EXPECT_EQ(c.pulseLength + static_cast<std::size_t>(synth::ImpulseSilenceLength(c.rate)), s.size());
  EXPECT_EQ(FirstNonZero(s), c.firstNonZero);
  EXPECT_EQ(LastNonZero(s), c.lastNonZero);
  for (const auto& [index, value] : c.samples) EXPECT_EQ(s[index], value) << "sample " << index;
}

TEST_P(ImpulseLoop, PulseIsSymmetricAndKeepsTheSignOfThePeak) {
  const ImpulseCase& c = GetParam();
  const Samples s = Impulse(c.peak, c.rate);
  // Sample 0 has no partner inside the pulse, since its mirror would be the first sample of
  // silence, so the loop starts at 1. The middle sample is compared with itself.
  for (std::size_t i = 1; i < c.pulseLength; ++i) {
    ASSERT_EQ(s[i], s[c.pulseLength - i]) << "sample " << i;
    ASSERT_TRUE(c.peak > 0 ? s[i] >= 0 : s[i] <= 0) << "sample " << i;
  }
  // Comparing magnitudes lets one check serve both signs. std::abs works on the promoted int, so
  // -32768 gives 32768 without overflow.
  EXPECT_EQ(*std::max_element(s.begin(), s.end(), [](auto a, auto b) { return std::abs(a) < std::abs(b); }),
            c.peak);
}

// At 44100 a quarter of the pulse is 1102.5 samples, so index 1102 falls just short of half the
// peak and holds -16372, not -16384.
INSTANTIATE_TEST_SUITE_P(
    Rates, ImpulseLoop,
    ::testing::Values(
        ImpulseCase{synth::kPositivePeak, 48000, 4800, 6, 4794,
                    {{0, 0}, {5, 0}, {6, 1}, {1000, 12143}, {1200, 16384}, {2399, 32767}, {2400, 32767},
                     {2401, 32767}, {3600, 16384}, {4794, 1}, {4799, 0}}},
        ImpulseCase{synth::kNegativePeak, 44100, 4410, 6, 4404,
                    {{6, -1}, {1000, -14000}, {1102, -16372}, {2204, -32768}, {2205, -32768},
                     {2206, -32768}}},
        ImpulseCase{synth::kPositivePeak, 96000, 9600, 12, 9588, {{2400, 16384}, {7200, 16384}}},
        ImpulseCase{synth::kNegativePeak, 48000, 4800, 6, 4794, {{1200, -16384}, {2400, -32768}}}));

// A quarter into the pulse the value is exactly half the peak, 16383.5, and
// goes to the even 16384; carrying x and sin x in doubles gives 16383 there.
TEST(ImpulseArithmetic, HalfPeakAtAQuarterOfThePulseRoundsToEven) {
  EXPECT_EQ(Impulse(synth::kPositivePeak, 48000)[1200], 16384);
}

TEST(Square, PositiveHalfThenNegativeHalf) {
  for (const auto& [p, n] : {std::pair{100, 100}, {1, 1}, {3, 4}, {48000, 48000}}) {
    // Zero is neither of the two levels, so a sample left unwritten fails whichever check covers
    // it.
    Samples s(static_cast<std::size_t>(p + n), 0);
    synth::FillSquare(s, p, n);
    // The first negative sample has index p: for 3/4, samples 0 to 2 are high and 3 to 6 low.
    const auto split = s.begin() + p;
    EXPECT_TRUE(std::all_of(s.begin(), split, [](auto v) { return v == 32767; })) << p << "/" << n;
    EXPECT_TRUE(std::all_of(split, s.end(), [](auto v) { return v == -32768; })) << p << "/" << n;
  }
}

struct ReadoutCase {
  std::int32_t rate;
  std::int32_t positive;
  std::int32_t negative;
  const char* text;
};

class SquareReadout : public ::testing::TestWithParam<ReadoutCase> {};

// The frequency is the rate over the whole period, 48000 / (100 + 100) = 240. The text keeps at
// most five significant digits and at most two decimals, then pads with zeros to two decimals.
TEST_P(SquareReadout, RoundsTheStoredDoubleOnce) {
  const ReadoutCase& c = GetParam();
  const double f = synth::SquareFrequency(c.rate, c.positive, c.negative);
  EXPECT_EQ(synth::SquareReadout(f, "."), c.text);
}

INSTANTIATE_TEST_SUITE_P(
    Frequencies, SquareReadout,
    ::testing::Values(ReadoutCase{48000, 100, 100, "240.00 Hz"}, ReadoutCase{44100, 100, 100, "220.50 Hz"},
                      ReadoutCase{48000, 3, 4, "6857.10 Hz"},     // 6857.142..: five digits
                      ReadoutCase{96000, 3, 4, "13714.00 Hz"},    // five digits leave no decimals
                      ReadoutCase{44100, 8, 8, "2756.30 Hz"},     // 2756.25 rounds away from zero
                      ReadoutCase{44100, 6000, 6000, "3.67 Hz"},  // the double lies below 3.675
                      ReadoutCase{96000, 1, 1, "48000.00 Hz"}, ReadoutCase{44100, 48000, 48000, "0.46 Hz"},
                      ReadoutCase{48000, 24000, 24000, "1.00 Hz"},
                      ReadoutCase{48000, 48000, 48000, "0.50 Hz"}));

TEST(SquareReadoutText, SeparatorAndCarries) {
  EXPECT_EQ(synth::SquareReadout(240.0, ","), "240,00 Hz");
  // The literal is split before 30 because a hex escape takes in all the hex digits that follow
  // it.
  EXPECT_EQ(synth::SquareReadout(2756.25, "\xC2\xB7"), "2756\xC2\xB7" "30 Hz");  // UTF-8 middle dot
  // Rounding to five digits carries into a sixth digit before the point.
  EXPECT_EQ(synth::SquareReadout(99999.5, "."), "100000.00 Hz");
  EXPECT_EQ(synth::SquareReadout(0.995, "."), "0.99 Hz");  // the double lies below 0.995
  // 0.125 is exact in binary, so this is a true tie and goes away from zero, unlike the ties in
  // the samples, which go to even.
  EXPECT_EQ(synth::SquareReadout(0.125, "."), "0.13 Hz");
  EXPECT_EQ(synth::SquareReadout(123456.0, "."), "123460.00 Hz");
}

// A desktop's C locale (a QApplication sets it from LANG/LC_ALL) must not
// reach the digits: a decimal comma there once ended the program at the
// first look at the square page.  The separator shown is the caller's.
TEST(SquareReadoutText, SameDigitsUnderEveryDesktopLocale) {
  // Put back however the case ends (the old fault threw out_of_range).
  struct RestoreLocale {
    // A null locale only queries the current one. The text is copied because a later setlocale
    // call may overwrite the returned buffer.
    std::string saved = std::setlocale(LC_ALL, nullptr);
    ~RestoreLocale() { std::setlocale(LC_ALL, saved.c_str()); }
  } restore;
  for (const char* locale : {"hu_HU.UTF-8", "de_DE.UTF-8", "en_US.UTF-8", "C"}) {
    SCOPED_TRACE(locale);
    // A failed setlocale leaves the previous locale in force, so going on would only test that one
    // again. The failure is recorded and the remaining locales still run.
    if (!std::setlocale(LC_ALL, locale)) {
      ADD_FAILURE() << "locale " << locale << " is missing (tools/test.sh makes it)";
      continue;
    }
    EXPECT_EQ(synth::SquareReadout(240.0, ","), "240,00 Hz");
    EXPECT_EQ(synth::SquareReadout(synth::SquareFrequency(44100, 8, 8), "."), "2756.30 Hz");
    EXPECT_EQ(synth::SquareReadout(0.995, ","), "0,99 Hz");
    EXPECT_EQ(synth::SquareReadout(123456.0, "."), "123460.00 Hz");
  }
}

}  // namespace
