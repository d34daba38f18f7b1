// SPDX-License-Identifier: GPL-3.0-or-later
#include "render/render_signal.h"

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
                                        OutputChannels channel) {
  return wav::WavFileOnChannel(RenderWavImage(signal, sampleRate), channel);
}

}  // namespace render
