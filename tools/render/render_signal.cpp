/*
 * Turns a signal description into the bytes of a WAV image. SignalDataLength fixes the size,
 * FillSignal writes that many 16-bit samples, and RenderWavImage puts them behind the header in a
 * WaveImage and copies out the used part.
 */
#include "tools/render/render_signal.h"

#include <span>

#include "app/wave_image.h"
#include "synth/core/dual_sine.h"
#include "synth/core/impulse.h"
#include "synth/core/noise.h"
#include "synth/core/sine.h"
#include "synth/core/square.h"

namespace render {

namespace {

// Joins one lambda per signal type into a single visitor; std::visit does not compile if an
// alternative has no matching lambda.
template <class... Ts>
struct Overloaded : Ts... {
  using Ts::operator()...;
};

using Out = std::span<std::int16_t>;

void FillSignal(const Signal& signal, std::int32_t rate, Out out) {
  std::visit(Overloaded{
                 [&](const SineSignal& s) { synth::FillSine(out, s.frequency, rate); },
                 [&](const DualSineSignal& s) { synth::FillDualSine(out, s.first, s.second, s.ratio, rate); },
                 [&](const NoiseSignal& s) {
                   // A kind without a case here would leave the buffer as the caller passed it,
                   // which is zeros from RenderWavImage.
                   switch (s.kind) {
                     case NoiseKind::White:
                       synth::FillWhiteNoise(out);
                       break;
                     case NoiseKind::Pink:
                       synth::FillPinkNoise(out);
                       break;
                     case NoiseKind::Brown:
                       synth::FillBrownNoise(out);
                       break;
                   }
                 },
                 [&](const ImpulseSignal& s) { synth::FillImpulse(out, s.peak, rate); },
                 [&](const SquareSignal& s) { synth::FillSquare(out, s.positive, s.negative); },
             },
             signal);
}

}  // namespace

// Lengths are in bytes, two per sample. At 48000 Hz a sine takes 96000 bytes, one second, and an
// impulse 48000, half a second. Noise has a fixed length whatever the rate, and a square wave
// holds one period: 100 and 100 give 400 bytes.
std::uint32_t SignalDataLength(const Signal& signal, std::int32_t sampleRate) {
  const auto rate = static_cast<std::uint32_t>(sampleRate);
  return std::visit(
      Overloaded{
          [&](const SineSignal&) { return 2 * rate; },
          [&](const DualSineSignal&) { return 2 * rate; },
          [](const NoiseSignal&) { return std::uint32_t{2 * synth::kNoiseLoopSamples}; },
          [&](const ImpulseSignal&) { return rate; },
          [](const SquareSignal& s) { return static_cast<std::uint32_t>(2 * (s.positive + s.negative)); },
      },
      signal);
}

std::vector<std::uint8_t> RenderWavImage(const Signal& signal, std::int32_t sampleRate) {
  const std::uint32_t dataLength = SignalDataLength(signal, sampleRate);
  std::vector<std::int16_t> samples(dataLength / 2);
  FillSignal(signal, sampleRate, samples);

  WaveImage image;
  WriteHeaderTemplate(image);
  WriteRateFields(image, static_cast<std::uint32_t>(sampleRate));
  SetDataLength(image, dataLength);
  image.Seek(WaveImage::kHeaderSize);
  image.WriteSamples(samples);

  // Only the header and this signal's samples are copied, so the result's size follows dataLength.
  std::vector<std::uint8_t> bytes(WaveImage::kHeaderSize + dataLength);
  image.CopyOut(0, bytes);
  return bytes;
}

}  // namespace render
