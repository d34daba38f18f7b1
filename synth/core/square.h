// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// One period of a square wave: P samples of 32767, then N samples of -32768.
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace synth {

constexpr std::int32_t kMinHalfPeriod = 1;
constexpr std::int32_t kMaxHalfPeriod = 48000;

// Precondition: out.size() == positive + negative, both in 1..48000.
void FillSquare(std::span<std::int16_t> out, std::int32_t positive, std::int32_t negative);

// sampleRate / (positive + negative), extended precision, stored as double.
double SquareFrequency(std::int32_t sampleRate, std::int32_t positive, std::int32_t negative);

// The frequency readout: f rounded once to at most five significant digits and
// at most two decimals (a 5 in the first dropped digit of f's exact value
// rounds away from zero), shown with exactly two decimals and " Hz".
// decimalSeparator is UTF-8 ("." or "," usually).  E.g. "240.00 Hz".
std::string SquareReadout(double frequency, std::string_view decimalSeparator);

}  // namespace synth
