// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The command line of kvintala-render:
//   kvintala-render [--rate 44100|48000|96000] [--channel left|right|both]
//                   SIGNAL ARGS... [-o FILE]
// where SIGNAL ARGS is one of the window's signals or sweep FA FB SECONDS [log|lin].
#include <cstdint>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <variant>

#include "format/output_channels.h"
#include "synth/core/signals.h"
#include "synth/core/sweep.h"

namespace render {

extern const char* const kUsage;
extern const char* const kVersion;  // --version: the version and the licence

// Wrong input; the message is one line and names the offending argument.
class UsageError : public std::runtime_error {
public:
  using std::runtime_error::runtime_error;
};

// A signal of the window's shared image, or the sweep, which has an image of
// its own.
using RenderedSignal = synth::Signal;

struct RenderRequest {
  bool help = false;  // --help: nothing else is looked at
  bool version = false;  // --version: nothing else is looked at
  std::int32_t sampleRate = 48000;
  RenderedSignal signal = synth::NoiseSignal{synth::NoiseKind::White};
  OutputChannels channel = OutputChannels::Both;
  std::optional<std::string> outputPath;  // none (or "-"): standard output
};

// Checks every argument and every value before anything is written.
// Throws UsageError.
RenderRequest ParseRenderArguments(std::span<const std::string_view> args);

}  // namespace render
