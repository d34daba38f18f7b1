#pragma once
// The complete WAV image of one signal, built through WaveImage exactly as the
// program builds it.
#include <cstdint>
#include <vector>

#include "synth/core/signals.h"

namespace render {

// Header (template, rate fields, data length) and exactly the data length of
// samples.  Precondition: the signal's values are within their limits.
std::vector<std::uint8_t> RenderWavImage(const synth::Signal& signal, std::int32_t sampleRate);

}  // namespace render
