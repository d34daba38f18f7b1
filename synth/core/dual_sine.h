#pragma once
// One second of k * sine(f1) + sine(f2), scaled by 1 / (k + 1).
#include <cstdint>
#include <span>

#include "app/int_text.h"

namespace synth {

struct DualSineEntries {
  bool firstWrong = false;
  bool secondWrong = false;
  std::int32_t f1 = 0;
  std::int32_t f2 = 0;
  bool ok() const { return !firstWrong && !secondWrong; }
};

// An entry is wrong when its text was not accepted whole, or when its value is
// below 1 or above sampleRate / 2.  Both entries are always checked.
DualSineEntries CheckDualSineEntries(ParsedInteger first, ParsedInteger second,
                                     std::int32_t sampleRate);

// Precondition: entries valid as above, 1 <= k <= 9.  Fills every sample of out.
void FillDualSine(std::span<std::int16_t> out, std::int32_t f1, std::int32_t f2,
                  std::int32_t k, std::int32_t sampleRate);

// The plain extended-precision path (two sinl a sample); FillDualSine gives the
// same samples, faster.
void FillDualSineExtended(std::span<std::int16_t> out, std::int32_t f1, std::int32_t f2,
                          std::int32_t k, std::int32_t sampleRate);

}  // namespace synth
