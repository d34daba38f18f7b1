// SPDX-License-Identifier: GPL-3.0-or-later
// The sweep against a model of its own written here from the formula, sample
// for sample, and against the same sweep worked out in quadruple precision
// with another order of evaluation (where the two may differ, and by how
// much); its seam, its readout, its refusals, and a loop built in pieces or on
// two threads.
#include "synth/core/sweep.h"

#include <gtest/gtest.h>
#include <quadmath.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <iostream>
#include <ostream>
#include <thread>
#include <vector>

namespace {

using Samples = std::vector<std::int16_t>;
using synth::SweepScale;
using synth::SweepSignal;

constexpr SweepScale kLog = SweepScale::Logarithmic;
constexpr SweepScale kLin = SweepScale::Linear;

struct SweepCase {
  SweepSignal sweep;
  std::int32_t rate;
};

std::ostream& operator<<(std::ostream& os, const SweepCase& c) {
  return os << c.sweep.start << " -> " << c.sweep.end << " Hz, " << c.sweep.seconds << " s, "
            << (c.sweep.scale == kLog ? "log" : "lin") << ", " << c.rate << " Hz";
}

std::int64_t LoopOf(const SweepCase& c) { return std::int64_t{c.sweep.seconds} * c.rate; }

Samples Fill(const SweepCase& c, bool (*fill)(std::span<std::int16_t>, std::size_t, const SweepSignal&,
                                             std::int32_t) = &synth::FillSweep) {
  Samples out(static_cast<std::size_t>(LoopOf(c)));
  EXPECT_TRUE(fill(out, 0, c.sweep, c.rate));
  return out;
}

// The model: the formula as written, one operation at a time in extended.
class ExtendedModel {
public:
  explicit ExtendedModel(const SweepCase& c)
      : c_(c), n_(LoopOf(c)), m_(c.rate / 200), fa_(c.sweep.start), fb_(c.sweep.end) {
    l_ = logl(static_cast<long double>(fb_) / static_cast<long double>(fa_));
    k_ = ((kTwoPi * static_cast<long double>(fa_)) * static_cast<long double>(c.sweep.seconds)) / l_;
  }

  long double Phase(std::int64_t n) const {
    if (c_.sweep.scale == kLog) {
      const long double x = (l_ * static_cast<long double>(n)) / static_cast<long double>(n_);
      return k_ * (expl(x) - 1.0L);
    }
    const std::int64_t startProduct = fa_ * n;
    const std::int64_t squareProduct = (fb_ - fa_) * (n * n);
    const std::int64_t denominator = (2 * n_) * c_.rate;
    return kTwoPi * (static_cast<long double>(startProduct) / static_cast<long double>(c_.rate) +
                     static_cast<long double>(squareProduct) / static_cast<long double>(denominator));
  }

  long double Window(std::int64_t n) const {
    if (n >= n_ - m_) return Window(n_ - 1 - n);
    if (n >= m_) return 1.0L;
    return (1.0L - cosl((kPi * static_cast<long double>(n + 1)) / static_cast<long double>(m_ + 1))) / 2.0L;
  }

  std::int16_t Sample(std::int64_t n) const {
    return static_cast<std::int16_t>(lrintl((sinl(Phase(n)) * 32767.0L) * Window(n)));
  }

  long double logRatio() const { return l_; }
  long double phaseScale() const { return k_; }

  // The extended values nearest to 2pi and pi (mantissa 0xC90FDAA22168C235).
  static constexpr long double kTwoPi = 6.283185307179586476925286766559L;
  static constexpr long double kPi = 3.1415926535897932384626433832795L;

private:
  SweepCase c_;
  std::int64_t n_, m_, fa_, fb_;
  long double l_ = 0, k_ = 0;
};
static_assert(ExtendedModel::kTwoPi == 2 * ExtendedModel::kPi);

// Log and lin, up and down, from 1 s to 60 s, every rate; the whole band both
// ways; and two frequencies next to each other, where the logarithmic phase
// cancels (K is huge, expl(x) - 1 tiny) and the fast path must leave many
// samples to the extended one.
const SweepCase kCases[] = {
    {{20, 20000, 10, kLog}, 48000},     {{20000, 20, 10, kLog}, 44100},
    {{1, 48000, 2, kLog}, 96000},       {{48000, 1, 1, kLog}, 96000},
    {{20, 20000, 60, kLog}, 44100},     {{47999, 48000, 2, kLog}, 96000},
    {{1001, 1000, 5, kLog}, 44100},     {{20, 20000, 10, kLin}, 48000},
    {{22050, 1, 3, kLin}, 44100},       {{1, 48000, 2, kLin}, 96000},
    {{100, 10000, 60, kLin}, 48000},    {{24000, 23999, 1, kLin}, 48000},
};

class SweepAgainstModel : public ::testing::TestWithParam<SweepCase> {};

TEST_P(SweepAgainstModel, EverySampleOfBothPathsIsTheModels) {
  const SweepCase& c = GetParam();
  const ExtendedModel model(c);
  const Samples fast = Fill(c);
  const Samples plain = Fill(c, &synth::FillSweepExtended);
  ASSERT_EQ(fast.size(), static_cast<std::size_t>(LoopOf(c)));
  for (std::int64_t n = 0; n < LoopOf(c); ++n) {
    const std::int16_t expected = model.Sample(n);
    const auto at = static_cast<std::size_t>(n);
    ASSERT_EQ(plain[at], expected) << "extended path, sample " << n;
    ASSERT_EQ(fast[at], expected) << "fast path, sample " << n;
  }
}

// The same sweep in quadruple precision, from the true pi, evaluated another
// way: the log phase as 2pi fa D expm1(L n / N) / L, the linear one as
// pi n (2 fa N + (fb - fa) n) / (N R).
class QuadModel {
public:
  explicit QuadModel(const SweepCase& c) : c_(c), n_(LoopOf(c)), m_(c.rate / 200) {
    pi_ = acosq(-1);
    l_ = logq(static_cast<__float128>(c.sweep.end)) - logq(static_cast<__float128>(c.sweep.start));
  }

  __float128 Value(std::int64_t n) const {
    const auto fa = static_cast<__float128>(c_.sweep.start);
    const auto fb = static_cast<__float128>(c_.sweep.end);
    const auto big = static_cast<__float128>(n_);
    const auto q = static_cast<__float128>(n);
    __float128 phase;
    if (c_.sweep.scale == kLog)
      phase = 2 * pi_ * fa * c_.sweep.seconds * expm1q(l_ * q / big) / l_;
    else
      phase = pi_ * q * (2 * fa * big + (fb - fa) * q) / (big * c_.rate);
    const std::int64_t edge = n < m_ ? n : (n >= n_ - m_ ? n_ - 1 - n : -1);
    __float128 w = 1;
    if (edge >= 0) w = (1 - cosq(pi_ * (edge + 1) / (m_ + 1))) / 2;
    return sinq(phase) * 32767 * w;
  }

private:
  SweepCase c_;
  std::int64_t n_, m_;
  __float128 pi_, l_;
};

// How far the extended value may lie from the true one: the extended phase
// carries a few roundings of 2^-64 relative on the phase and, for the log
// sweep, expl's few ulps times |K| e^x (large where the frequencies lie close
// together); 2pi's own rounding times the turns.  Generous by a factor of 4.
double Tolerance(const ExtendedModel& model, const SweepCase& c, std::int64_t n) {
  const long double phase = model.Phase(n);
  double bound = 0x1p-58 * static_cast<double>(fabsl(phase));
  if (c.sweep.scale == kLog) {
    const long double x = (model.logRatio() * n) / LoopOf(c);
    bound += 0x1p-57 * static_cast<double>(fabsl(model.phaseScale()) * expl(x));
  }
  return 32767 * bound + 1e-12;
}

TEST_P(SweepAgainstModel, RoundsTheTrueValueExceptWithinItsToleranceOfAHalf) {
  const SweepCase& c = GetParam();
  const ExtendedModel model(c);
  const QuadModel quad(c);
  const Samples fast = Fill(c);
  const std::int64_t loop = LoopOf(c);
  const std::int64_t fade = c.rate / 200;
  std::vector<std::int64_t> checked;
  for (std::int64_t n = 0; n < loop; n += n < fade + 2 || n > loop - fade - 3 ? 1 : 97) checked.push_back(n);
  int differ = 0;
  for (const std::int64_t n : checked) {
    const __float128 value = quad.Value(n);
    const auto sample = fast[static_cast<std::size_t>(n)];
    const __float128 distance = fabsq(value - sample);
    if (sample == static_cast<std::int16_t>(llrintq(value))) continue;
    ++differ;
    std::cout << "sample " << n << ": " << sample << ", true value " << static_cast<double>(value) << "\n";
    // Only a value within the tolerance of a half may round the other way.
    EXPECT_LE(static_cast<double>(distance), 0.5 + Tolerance(model, c, n))
        << "sample " << n << ": " << sample << ", true value " << static_cast<double>(value);
  }
  std::cout << differ << " of " << checked.size() << " samples checked round away from the true value\n";
}

INSTANTIATE_TEST_SUITE_P(Table, SweepAgainstModel, ::testing::ValuesIn(kCases));

// Pinned from the model above, so that a change that moves the model with the
// generator (a library's expl or sinl, say) still shows.
TEST(Sweep, StartValuesGiveTheKnownSamples) {
  const Samples s = Fill({{20, 20000, 10, kLog}, 48000});
  EXPECT_EQ(Samples(s.begin(), s.begin() + 4), (Samples{0, 0, 0, 0}));
  EXPECT_EQ(Samples(s.begin() + 240, s.begin() + 246), (Samples{19289, 19358, 19428, 19497, 19566, 19635}));
  EXPECT_EQ(Samples(s.end() - 3, s.end()), (Samples{-12, 5, -1}));
}

struct SeamCase {
  SweepCase sweep;
  std::int16_t lastBound;  // |last sample| at most
};

std::ostream& operator<<(std::ostream& os, const SeamCase& c) { return os << c.sweep; }

class SweepSeam : public ::testing::TestWithParam<SeamCase> {};

// Looped, the sweep jumps from its end frequency back to its start at the
// seam: the 5 ms either side fade under a raised cosine, so the jump is
// silent.  The first sample is 0 and the last within a step or two of it;
// every sample of the fades stays under 32767 w(n), the fade's last sample
// reaches full scale's neighbourhood, and the fade out mirrors the fade in.
TEST_P(SweepSeam, FadesOutAndInOverFiveMilliseconds) {
  const auto& [c, lastBound] = GetParam();
  const Samples s = Fill(c);
  const std::size_t fade = static_cast<std::size_t>(c.rate / 200);
  EXPECT_EQ(synth::SweepFadeSamples(c.rate), fade);
  EXPECT_EQ(s.front(), 0);
  EXPECT_LE(std::abs(s.back()), lastBound);
  for (std::size_t i = 0; i < fade; ++i) {
    const double w = (1 - std::cos(M_PI * static_cast<double>(i + 1) / static_cast<double>(fade + 1))) / 2;
    EXPECT_LE(std::abs(s[i]), 32767 * w + 0.5) << "fade in, sample " << i;
    EXPECT_LE(std::abs(s[s.size() - 1 - i]), 32767 * w + 0.5) << "fade out, " << i << " from the end";
  }
  // Past the fade nothing holds the sine down: some sample passes nine
  // tenths of full scale.
  const auto firstFull = std::find_if(s.begin() + static_cast<std::ptrdiff_t>(fade), s.end(),
                                      [](std::int16_t v) { return std::abs(v) > 29490; });
  EXPECT_NE(firstFull, s.end());
}

INSTANTIATE_TEST_SUITE_P(Table, SweepSeam,
                         ::testing::Values(SeamCase{{{20, 20000, 1, kLog}, 44100}, 2},
                                           SeamCase{{{20000, 20, 1, kLog}, 48000}, 2},
                                           SeamCase{{{1000, 24000, 1, kLin}, 96000}, 1}));

struct ReadoutCase {
  SweepCase sweep;
  double atHalf;  // the frequency half way through
};

std::ostream& operator<<(std::ostream& os, const ReadoutCase& c) { return os << c.sweep; }

class SweepReadout : public ::testing::TestWithParam<ReadoutCase> {};

// The readout is the frequency the samples have: the phase's slope times
// R / 2pi, measured from the model's phase over a few samples either side.
TEST_P(SweepReadout, IsThePhasesSlope) {
  const auto& [c, atHalf] = GetParam();
  const std::int64_t loop = LoopOf(c);
  const ExtendedModel model(c);
  for (const std::int64_t n : {std::int64_t{1000}, loop / 10, loop / 2, loop - 1000}) {
    const long double slope = (model.Phase(n + 8) - model.Phase(n - 8)) / 16;
    const double measured = static_cast<double>(slope * c.rate / ExtendedModel::kTwoPi);
    const double shown = synth::SweepFrequencyAt(c.sweep, c.rate, static_cast<std::uint64_t>(n));
    EXPECT_NEAR(shown, measured, 1e-6 * measured) << "sample " << n;
  }
  const auto whole = static_cast<std::uint64_t>(loop);
  EXPECT_EQ(synth::SweepFrequencyAt(c.sweep, c.rate, 0), c.sweep.start);
  EXPECT_NEAR(synth::SweepFrequencyAt(c.sweep, c.rate, whole / 2), atHalf, 1e-9 * atHalf);
  // A position past the loop is taken within it, as a player counts on.
  EXPECT_EQ(synth::SweepFrequencyAt(c.sweep, c.rate, 3 * whole + 12345),
            synth::SweepFrequencyAt(c.sweep, c.rate, 12345));
  EXPECT_EQ(synth::SweepFrequencyAt(c.sweep, c.rate, whole), c.sweep.start);
}

INSTANTIATE_TEST_SUITE_P(
    Table, SweepReadout,
    ::testing::Values(ReadoutCase{{{20, 20000, 10, kLog}, 48000}, std::sqrt(20.0 * 20000.0)},
                      ReadoutCase{{{20000, 20, 7, kLog}, 44100}, std::sqrt(20.0 * 20000.0)},
                      ReadoutCase{{{20, 20000, 10, kLin}, 96000}, 10010.0},
                      ReadoutCase{{{48000, 1, 3, kLin}, 96000}, 24000.5}));

struct Refusal {
  SweepSignal sweep;
  std::int32_t rate;
  synth::SweepCheck check;
};

std::ostream& operator<<(std::ostream& os, const Refusal& r) {
  return os << SweepCase{r.sweep, r.rate};
}

class SweepRefuses : public ::testing::TestWithParam<Refusal> {};

// A sweep that cannot be built is named, has no loop and no readout, and a
// fill writes nothing.
TEST_P(SweepRefuses, ItNamesTheFaultAndWritesNothing) {
  const Refusal& r = GetParam();
  EXPECT_EQ(synth::CheckSweep(r.sweep, r.rate), r.check);
  EXPECT_EQ(synth::SweepLoopSamples(r.sweep, r.rate), 0u);
  EXPECT_EQ(synth::SweepFrequencyAt(r.sweep, r.rate, 100), 0.0);
  Samples out(64, 0x5A5A);
  EXPECT_FALSE(synth::FillSweep(out, 0, r.sweep, r.rate));
  EXPECT_FALSE(synth::FillSweepExtended(out, 0, r.sweep, r.rate));
  EXPECT_EQ(out, Samples(64, 0x5A5A));
}

INSTANTIATE_TEST_SUITE_P(
    Table, SweepRefuses,
    ::testing::Values(Refusal{{20, 20000, 10, kLog}, 22050, synth::SweepCheck::SampleRate},
                      Refusal{{20, 20000, 10, kLog}, 0, synth::SweepCheck::SampleRate},
                      Refusal{{0, 20000, 10, kLog}, 48000, synth::SweepCheck::StartFrequency},
                      Refusal{{-20, 20000, 10, kLin}, 48000, synth::SweepCheck::StartFrequency},
                      Refusal{{20, 24001, 10, kLog}, 48000, synth::SweepCheck::EndFrequency},
                      Refusal{{22051, 20, 10, kLin}, 44100, synth::SweepCheck::StartFrequency},
                      Refusal{{20, 0, 10, kLog}, 96000, synth::SweepCheck::EndFrequency},
                      Refusal{{1000, 1000, 10, kLog}, 48000, synth::SweepCheck::SameFrequencies},
                      Refusal{{1000, 1000, 10, kLin}, 48000, synth::SweepCheck::SameFrequencies},
                      Refusal{{20, 20000, 0, kLog}, 48000, synth::SweepCheck::Duration},
                      Refusal{{20, 20000, 61, kLin}, 96000, synth::SweepCheck::Duration},
                      Refusal{{20, 20000, -1, kLog}, 44100, synth::SweepCheck::Duration}));

TEST(Sweep, TheBoundsThemselvesAreAllowed) {
  for (const std::int32_t rate : {44100, 48000, 96000}) {
    for (const SweepSignal s : {SweepSignal{1, rate / 2, 1, kLog}, SweepSignal{rate / 2, 1, 60, kLin}}) {
      EXPECT_EQ(synth::CheckSweep(s, rate), synth::SweepCheck::Ok) << rate;
      EXPECT_EQ(synth::SweepLoopSamples(s, rate), static_cast<std::size_t>(s.seconds) * static_cast<std::size_t>(rate));
    }
  }
}

TEST(Sweep, ARangeThatPassesTheLoopsEndIsRefused) {
  const SweepCase c{{20, 20000, 1, kLog}, 48000};
  Samples out(2, 0x5A5A);
  EXPECT_FALSE(synth::FillSweep(out, 47999, c.sweep, c.rate));
  EXPECT_FALSE(synth::FillSweep(std::span(out).first(1), 48000, c.sweep, c.rate));
  EXPECT_FALSE(synth::FillSweep(out, static_cast<std::size_t>(-1), c.sweep, c.rate));
  EXPECT_EQ(out, Samples(2, 0x5A5A));
  EXPECT_TRUE(synth::FillSweep(std::span(out).first(1), 47999, c.sweep, c.rate));
  EXPECT_TRUE(synth::FillSweep(std::span(out).first(0), 48000, c.sweep, c.rate));
}

// A small loop whose pieces cross both fades and the fast path's blocks.
class SweepPieces : public ::testing::TestWithParam<SweepCase> {};

TEST_P(SweepPieces, PiecesOfAnySizeGiveTheWholeLoop) {
  const SweepCase& c = GetParam();
  const Samples whole = Fill(c);
  const std::size_t fade = synth::SweepFadeSamples(c.rate);
  const std::size_t loop = whole.size();
  for (const std::vector<std::size_t>& cuts :
       {std::vector<std::size_t>{1, 2, fade - 1, fade, fade + 1, fade + 300, loop / 2, loop - fade - 1, loop - fade,
                                 loop - 1},
        std::vector<std::size_t>{7, 4103, 65536 + 11, loop - fade + 5}}) {
    Samples pieces(loop, 0x5A5A);
    std::size_t from = 0;
    for (std::size_t i = 0; i <= cuts.size(); ++i) {
      const std::size_t to = i < cuts.size() ? cuts[i] : loop;
      ASSERT_TRUE(synth::FillSweep(std::span(pieces).subspan(from, to - from), from, c.sweep, c.rate));
      from = to;
    }
    EXPECT_TRUE(pieces == whole) << "cut at " << cuts.front() << ", ...";
  }
}

TEST_P(SweepPieces, TwoThreadsGiveTheWholeLoop) {
  const SweepCase& c = GetParam();
  const Samples whole = Fill(c);
  Samples shared(whole.size(), 0x5A5A);
  const std::size_t half = whole.size() / 2 + 129;  // not on a block's edge
  std::thread second([&] {
    synth::FillSweep(std::span(shared).subspan(half), half, c.sweep, c.rate);
  });
  synth::FillSweep(std::span(shared).first(half), 0, c.sweep, c.rate);
  second.join();
  EXPECT_TRUE(shared == whole);
}

INSTANTIATE_TEST_SUITE_P(Table, SweepPieces,
                         ::testing::Values(SweepCase{{20, 20000, 2, kLog}, 44100},
                                           SweepCase{{20000, 20, 2, kLin}, 96000}));

}  // namespace
