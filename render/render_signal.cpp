// SPDX-License-Identifier: GPL-3.0-or-later
#include "render/render_signal.h"

#include <thread>

#include "format/wav_layout.h"
#include "image/sweep_image.h"
#include "image/wave_image.h"

namespace render {

// Renders a signal to the bytes of a complete WAV file in memory. RenderWavFile picks the path: a
// sweep is built by a SweepImage, other signals are synthesised whole and written into a WaveImage
// behind its header. Either result then passes through WavFileOnChannel, which applies the chosen
// channel.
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

std::vector<std::uint8_t> RenderSweepImage(const synth::SweepSignal& sweep, std::int32_t sampleRate) {
  // The callback holds its own copies of the sweep and the rate, and fills a stretch that starts
  // at sample `first`.
  const auto image = SweepImage::Create(
      static_cast<std::uint32_t>(sampleRate), synth::SweepLoopSamples(sweep, sampleRate),
      [sweep, sampleRate](std::span<std::int16_t> out, std::size_t first) {
        synth::FillSweep(out, first, sweep, sampleRate);
      });
  if (!image) return {};
  // Two threads build the same image. The join must come before CopyOut, so that both have
  // finished, and before `image`, captured by reference, goes out of scope.
  std::thread second([&image] { image->BuildAll(); });
  image->BuildAll();
  second.join();
  std::vector<std::uint8_t> bytes(image->Size());
  image->CopyOut(0, bytes);
  return bytes;
}

std::vector<std::uint8_t> RenderWavFile(const RenderedSignal& signal, std::int32_t sampleRate,
                                        OutputChannels channel) {
  if (const auto* sweep = std::get_if<synth::SweepSignal>(&signal))
    return wav::WavFileOnChannel(RenderSweepImage(*sweep, sampleRate), channel);
  return wav::WavFileOnChannel(RenderWavImage(signal, sampleRate), channel);
}

}  // namespace render
