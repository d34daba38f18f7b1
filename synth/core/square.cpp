// SPDX-License-Identifier: GPL-3.0-or-later
#include "synth/core/square.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>

namespace synth {

namespace {

constexpr std::int16_t kHighLevel = 32767;
constexpr std::int16_t kLowLevel = -32768;
constexpr int kSignificantDigits = 5;
constexpr int kDecimals = 2;

// The exact decimal expansion of a non-negative double: every double is a
// finite binary fraction, and to_chars writes all its digits when asked for
// enough decimals (1074 covers the smallest subnormal).  Unlike printf it
// ignores the C locale, which Qt sets from the user's: a Hungarian desktop's
// decimal comma never reaches the digits.
struct DecimalDigits {
  std::string digits;  // integer digits then fraction digits, no point
  int pointAt = 0;     // number of integer digits
};

DecimalDigits ExactDecimal(double magnitude) {
  std::array<char, 1400> text;  // DBL_MAX: 309 integer digits, point, 1074 decimals
  char* const end = std::to_chars(text.data(), text.data() + text.size(), magnitude,
                                   std::chars_format::fixed, 1074).ptr;
  DecimalDigits result;
  const std::string all(text.data(), end);
  const std::size_t point = all.find('.');
  result.digits = all.substr(0, point) + all.substr(point + 1);
  result.pointAt = static_cast<int>(point);
  return result;
}

// Keeps the first `keep` digits, rounding away from zero when the first
// dropped digit is 5 or more; a carry out of the first digit adds a digit.
void RoundDigits(DecimalDigits& number, int keep) {
  const bool up = number.digits[static_cast<std::size_t>(keep)] >= '5';
  number.digits.resize(static_cast<std::size_t>(keep));
  if (!up) return;
  int i = keep - 1;
  for (; i >= 0 && number.digits[static_cast<std::size_t>(i)] == '9'; --i) {
    number.digits[static_cast<std::size_t>(i)] = '0';
  }
  if (i >= 0) {
    ++number.digits[static_cast<std::size_t>(i)];
  } else {
    number.digits.insert(number.digits.begin(), '1');
    ++number.pointAt;
  }
}

// How many leading digits survive: at most two decimals, and at most five
// digits counted from the first non-zero one.
int DigitsToKeep(const DecimalDigits& number) {
  const std::size_t firstSignificant = number.digits.find_first_not_of('0');
  const int byDecimals = number.pointAt + kDecimals;
  if (firstSignificant == std::string::npos) return byDecimals;
  return std::min(byDecimals, static_cast<int>(firstSignificant) + kSignificantDigits);
}

}  // namespace

void FillSquare(std::span<std::int16_t> out, std::int32_t positive, std::int32_t negative) {
  const auto high = out.first(static_cast<std::size_t>(positive));
  const auto low = out.subspan(static_cast<std::size_t>(positive), static_cast<std::size_t>(negative));
  std::fill(high.begin(), high.end(), kHighLevel);
  std::fill(low.begin(), low.end(), kLowLevel);
}

double SquareFrequency(std::int32_t sampleRate, std::int32_t positive, std::int32_t negative) {
  return static_cast<double>(static_cast<long double>(sampleRate) / (positive + negative));
}

std::string SquareReadout(double frequency, std::string_view decimalSeparator) {
  DecimalDigits number = ExactDecimal(std::fabs(frequency));
  const int keep = DigitsToKeep(number);
  RoundDigits(number, keep);
  // Digits dropped left of the point (five significant digits above 99999)
  // come back as zeros; then pad to exactly two decimals.
  number.digits.resize(static_cast<std::size_t>(number.pointAt + kDecimals), '0');

  std::string text = std::signbit(frequency) ? "-" : "";
  const std::string integerPart = number.digits.substr(0, static_cast<std::size_t>(number.pointAt));
  text += integerPart.find_first_not_of('0') == std::string::npos
              ? "0"
              : integerPart.substr(integerPart.find_first_not_of('0'));
  text += decimalSeparator;
  text += number.digits.substr(static_cast<std::size_t>(number.pointAt));
  text += " Hz";
  return text;
}

}  // namespace synth
