// The impulse page: one raised-cosine pulse per half second.
#include "app/form1.h"
#include "synth/core/impulse.h"

void TForm1::BuildImpulse(std::int32_t peak) {
  if (!WaveImage) return;
  const auto samples = Scratch(std::size_t(SampleRate / 2));
  synth::FillImpulse(samples, peak, SampleRate);
  WriteSamples(samples);
}
