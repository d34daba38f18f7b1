// SPDX-License-Identifier: GPL-3.0-or-later
#include "render/render_signal.h"

#include <algorithm>
#include <span>

#include "format/wav_layout.h"
#include "image/wave_image.h"

namespace render {

std::vector<std::uint8_t> RenderWavImage(const synth::Signal& signal, std::int32_t sampleRate) {
  const std::uint32_t dataLength = synth::SignalDataLength(signal, sampleRate);
  std::vector<std::int16_t> samples(dataLength / 2);
  synth::FillSignal(samples, signal, sampleRate);

  WaveImage image;
  WriteHeaderTemplate(image);
  WriteRateFields(image, static_cast<std::uint32_t>(sampleRate));
  SetDataLength(image, dataLength);
  image.Seek(WaveImage::kHeaderSize);
  image.WriteSamples(samples);

  std::vector<std::uint8_t> bytes(WaveImage::kHeaderSize + dataLength);
  image.CopyOut(0, bytes);
  return bytes;
}

std::vector<std::uint8_t> RenderWavFile(const synth::Signal& signal, std::int32_t sampleRate,
                                        wav::OutputChannel channel) {
  std::vector<std::uint8_t> mono = RenderWavImage(signal, sampleRate);
  if (channel == wav::OutputChannel::Both) return mono;
  const std::span<const std::uint8_t> samples = std::span(mono).subspan(wav::kHeaderSize);
  const auto dataLength = static_cast<std::uint32_t>(2 * samples.size());
  const wav::Header header = wav::MakeHeader(2, static_cast<std::uint32_t>(sampleRate), dataLength);
  std::vector<std::uint8_t> stereo(wav::kHeaderSize + dataLength);
  std::copy(header.begin(), header.end(), stereo.begin());
  wav::SpreadToOneChannel(samples, channel, std::span(stereo).subspan(wav::kHeaderSize));
  return stereo;
}

}  // namespace render
