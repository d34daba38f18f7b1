// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The complete WAV image of one signal, built through WaveImage exactly as the
// program builds it, and the file kvintala-render writes from it.
#include <cstdint>
#include <vector>

#include "format/output_channels.h"
#include "render/render_args.h"
#include "synth/core/signals.h"
#include "synth/core/sweep.h"

namespace render {

// Header (template, rate fields, data length) and exactly the data length of
// samples.  Precondition: the signal's values are within their limits.
std::vector<std::uint8_t> RenderWavImage(const synth::Signal& signal, std::int32_t sampleRate);

// The sweep's own image (header with the sweep's lengths, then the whole
// loop), built in pieces on two threads.  Precondition: the sweep is one
// CheckSweep allows.
std::vector<std::uint8_t> RenderSweepImage(const synth::SweepSignal& sweep, std::int32_t sampleRate);

// Both: the image itself, mono.  Left or right: a stereo file with the
// image's samples on that channel and zeros on the other.
std::vector<std::uint8_t> RenderWavFile(const synth::Signal& signal, std::int32_t sampleRate,
                                        OutputChannels channel);

}  // namespace render
