// SPDX-License-Identifier: GPL-3.0-or-later
#include "controls/scales/frequency_scale.h"

#include <gtest/gtest.h>

namespace {

// Pins the mapping between slider positions 0 to 1000 and whole frequencies in both directions.
// The expected values follow a logarithmic scale, low * (high / low)^(position / 1000), rounded to
// nearest: position 500 in 20..20000 gives 20 * sqrt(1000) = 632.46, so 632. Rounding makes the
// two directions inexact inverses: position 4 gives 21 Hz, but 21 Hz gives position 7.
struct Point {
  std::int32_t position;
  std::int32_t frequency;
};

TEST(SliderToFrequency, StartRangeTable) {
  for (const auto [position, frequency] :
       {Point{0, 20}, Point{1, 20}, Point{2, 20}, Point{3, 20}, Point{4, 21}, Point{11, 22},
        Point{100, 40}, Point{250, 112}, Point{500, 632}, Point{565, 991}, Point{566, 998},
        Point{567, 1005}, Point{700, 2518}, Point{900, 10024}, Point{999, 19862},
        Point{1000, 20000}})
    EXPECT_EQ(SliderToFrequency(position, 20, 20000), frequency) << "position " << position;
}

// 2^0.584 is just under 1.5 and 2^0.585 just over it, so rounding changes the result from 1 to 2
// at 585.
TEST(SliderToFrequency, RangeOneToTwoSplitsAt585) {
  for (std::int32_t p = 0; p <= 1000; ++p)
    ASSERT_EQ(SliderToFrequency(p, 1, 2), p < 585 ? 1 : 2) << "position " << p;
}

TEST(SliderToFrequency, EndsGiveTheRangeEndsInEveryRange) {
  for (const auto& [lo, hi] : {std::pair{1, 2}, std::pair{1, 22050}, std::pair{1, 48000},
                              std::pair{23999, 24000}, std::pair{20, 20000}, std::pair{47999, 48000}}) {
    EXPECT_EQ(SliderToFrequency(0, lo, hi), lo);
    EXPECT_EQ(SliderToFrequency(1000, lo, hi), hi);
  }
}

TEST(FrequencyToSlider, StartRangeTable) {
  for (const auto [position, frequency] :
       {Point{0, 20}, Point{7, 21}, Point{14, 22}, Point{233, 100}, Point{447, 440},
        Point{566, 997}, Point{566, 998}, Point{566, 999}, Point{566, 1000}, Point{566, 1001},
        Point{567, 1002}, Point{900, 10000}, Point{1000, 19999}, Point{1000, 20000}})
    EXPECT_EQ(FrequencyToSlider(frequency, 20, 20000), position) << frequency << " Hz";
}

// Unclamped, the logarithm would put 1 Hz near position -434 and 48000 Hz near 1127.
TEST(FrequencyToSlider, OutsideTheRangeIsHeldAtTheSliderEnds) {
  EXPECT_EQ(FrequencyToSlider(1, 20, 20000), 0);
  EXPECT_EQ(FrequencyToSlider(48000, 20, 20000), 1000);
}

}  // namespace
