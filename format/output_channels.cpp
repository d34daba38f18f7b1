// SPDX-License-Identifier: GPL-3.0-or-later
#include "format/output_channels.h"

#include <algorithm>

#include "format/wav_layout.h"

// Puts mono sound on one side of a stereo pair, or passes it through unchanged for Both.
// SpreadOverChannels does this for samples in a buffer the caller has sized, WavFileOnChannel for
// a whole WAV file, which it returns as a new vector.
void SpreadOverChannels(std::span<const std::int16_t> mono, OutputChannels channels,
                        std::span<std::int16_t> frames) {
  if (channels == OutputChannels::Both) {
    std::copy(mono.begin(), mono.end(), frames.begin());
    return;
  }
  const std::size_t on = channels == OutputChannels::Left ? 0 : 1;
  for (std::size_t i = 0; i < mono.size(); ++i) {
    // For Right, {5, 7} becomes {0, 5, 0, 7}.
    frames[2 * i + on] = mono[i];
    frames[2 * i + 1 - on] = 0;
  }
}

namespace wav {

std::vector<std::uint8_t> WavFileOnChannel(std::span<const std::uint8_t> monoFile, OutputChannels channels) {
  if (channels == OutputChannels::Both) return {monoFile.begin(), monoFile.end()};
  const std::span<const std::uint8_t> samples = monoFile.subspan(kHeaderSize);
  const auto dataLength = static_cast<std::uint32_t>(2 * samples.size());
  const Header header = MakeHeader(2, ReadLe32(monoFile, kSampleRate), dataLength);
  // Sized in full beforehand, since the header and the frames are written into place, not
  // appended.
  std::vector<std::uint8_t> stereo(kHeaderSize + dataLength);
  std::copy(header.begin(), header.end(), stereo.begin());
  SpreadToOneChannel(samples, channels, std::span(stereo).subspan(kHeaderSize));
  return stereo;
}

}  // namespace wav
