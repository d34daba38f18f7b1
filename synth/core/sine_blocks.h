// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Sines of many evenly spaced phases, in double, from two small tables of
// extended sines: the phase of sample j = start + b is split into the phase of
// the block's first sample (start) and the phase of the offset b, and
//   sin(A + B) = sin A cos B + cos A sin B.
// Each table entry is glibc's extended sine or cosine (sincosl, within a few
// ulps of extended) of an extended argument, rounded once to double, so it
// lies within 2^-53 of the true sine or cosine of that argument.
// The sum of two rounded products then lies within 7 * 2^-53 (< 7.8e-16) of
// sin(A + B): each product is off by at most 2 * 2^-53 from its factors plus
// 2^-53 from its own rounding, and the sum adds one more rounding of 2^-53.
// What A + B means against each generator's own extended phase is argued where
// the phases are made (sine.cpp, dual_sine.cpp).
#include <array>
#include <cmath>
#include <cstddef>

namespace synth::detail {

// The extended value nearest to 2pi (mantissa 0xC90FDAA22168C235): a double pi
// in its place changes samples.
constexpr long double kTwoPi = 6.283185307179586476925286766559L;

constexpr std::size_t kSineBlock = 256;
constexpr double kBlockSineError = 7.8e-16;

// phase(j) gives the extended phase of sample j; emit(j, s) receives the
// double approximation s of sin(phase(start) + phase(b)) for j = start + b.
template <class Phase, class Emit>
void ForEachBlockSine(std::size_t count, Phase phase, Emit emit) {
  std::array<double, kSineBlock> offsetSine{};
  std::array<double, kSineBlock> offsetCosine{};
  for (std::size_t b = 0; b < kSineBlock && b < count; ++b) {
    long double s, c;
    sincosl(phase(b), &s, &c);
    offsetSine[b] = static_cast<double>(s);
    offsetCosine[b] = static_cast<double>(c);
  }
  for (std::size_t start = 0; start < count; start += kSineBlock) {
    long double s, c;
    sincosl(phase(start), &s, &c);
    const double anchorSine = static_cast<double>(s);
    const double anchorCosine = static_cast<double>(c);
    const std::size_t length = count - start < kSineBlock ? count - start : kSineBlock;
    for (std::size_t b = 0; b < length; ++b)
      emit(start + b, anchorSine * offsetCosine[b] + anchorCosine * offsetSine[b]);
  }
}

}  // namespace synth::detail
