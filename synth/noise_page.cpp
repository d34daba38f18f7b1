// The noise page: three fixed loops of 96000 samples.
#include "app/form1.h"
#include "synth/core/noise.h"

void TForm1::BuildWhiteNoise() {
  if (!WaveImage) return;
  const auto samples = Scratch(synth::kNoiseLoopSamples);
  synth::FillWhiteNoise(samples);
  WriteSamples(samples);
}

void TForm1::BuildPinkNoise() {
  if (!WaveImage) return;
  const auto samples = Scratch(synth::kNoiseLoopSamples);
  synth::FillPinkNoise(samples);
  WriteSamples(samples);
}

void TForm1::BuildBrownNoise() {
  if (!WaveImage) return;
  const auto samples = Scratch(synth::kNoiseLoopSamples);
  synth::FillBrownNoise(samples);
  WriteSamples(samples);
}
