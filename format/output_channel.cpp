// SPDX-License-Identifier: GPL-3.0-or-later
#include "format/output_channel.h"

#include <algorithm>

#include "format/wav_layout.h"

namespace wav {

// Builds the WAV file for the chosen output: a plain copy for Both, otherwise a new stereo header
// at the source's rate, followed by the spread samples. The input must hold at least its 44 header
// bytes.
std::vector<std::uint8_t> WavFileOnChannel(std::span<const std::uint8_t> monoFile, OutputChannel channel) {
  if (channel == OutputChannel::Both) return {monoFile.begin(), monoFile.end()};
  const std::span<const std::uint8_t> samples = monoFile.subspan(kHeaderSize);
  // 96000 mono bytes become 192000.
  const auto dataLength = static_cast<std::uint32_t>(2 * samples.size());
  const Header header = MakeHeader(2, ReadLe32(monoFile, kSampleRate), dataLength);
  std::vector<std::uint8_t> stereo(kHeaderSize + dataLength);
  std::copy(header.begin(), header.end(), stereo.begin());
  SpreadToOneChannel(samples, channel, std::span(stereo).subspan(kHeaderSize));
  return stereo;
}

}  // namespace wav
