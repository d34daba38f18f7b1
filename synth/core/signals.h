// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Every signal the program plays, with the two facts the window and
// kvintala-render must agree on: how many bytes of samples one loop holds and
// which generator fills them.
#include <cstdint>
#include <span>
#include <variant>

#include "synth/core/sweep.h"

namespace synth {

struct SineSignal {
  std::int32_t frequency;
};
struct DualSineSignal {
  std::int32_t first;
  std::int32_t second;
  std::int32_t ratio;  // k: the first sine weighs k times the second
};
enum class NoiseKind { White, Pink, Brown };
struct NoiseSignal {
  NoiseKind kind;
};
struct ImpulseSignal {
  std::int32_t peak;  // kPositivePeak or kNegativePeak
};
struct SquareSignal {
  std::int32_t positive;  // half-periods in samples
  std::int32_t negative;
};

using Signal = std::variant<SineSignal, DualSineSignal, NoiseSignal, ImpulseSignal, SquareSignal, SweepSignal>;

// One lambda for each kind of signal, for std::visit: a kind without one
// fails to compile, so a new signal cannot be skipped silently.
template <class... Ts>
struct Overloaded : Ts... {
  using Ts::operator()...;
};

// Bytes of samples one loop of the signal holds at this rate, as the header
// announces them: one second of the sines, 96000 samples of noise, half a
// second of the impulse, one period of the square, the sweep's seconds (a
// loop far longer than the other signals', with an image of its own).
std::uint32_t SignalDataLength(const Signal& signal, std::int32_t sampleRate);

// Runs the signal's generator.  Precondition: out holds SignalDataLength / 2
// samples and the signal's values are within their generator's limits.
void FillSignal(std::span<std::int16_t> out, const Signal& signal, std::int32_t sampleRate);

}  // namespace synth
