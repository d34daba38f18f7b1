#pragma once
// One signal of the program and the complete WAV image that holds it, built
// through WaveImage exactly as the program builds it.
#include <cstdint>
#include <variant>
#include <vector>

namespace render {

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
  std::int32_t peak;  // 32767 or -32768
};
struct SquareSignal {
  std::int32_t positive;  // half-periods in samples
  std::int32_t negative;
};

using Signal = std::variant<SineSignal, DualSineSignal, NoiseSignal, ImpulseSignal, SquareSignal>;

// Bytes of samples the header announces for this signal at this rate.
std::uint32_t SignalDataLength(const Signal& signal, std::int32_t sampleRate);

// Header (template, rate fields, data length) and exactly the data length of
// samples.  Precondition: the signal's values are within their limits.
std::vector<std::uint8_t> RenderWavImage(const Signal& signal, std::int32_t sampleRate);

}  // namespace render
