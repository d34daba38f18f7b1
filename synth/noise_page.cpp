// The noise page: three fixed loops of 96000 samples.
#include "app/form1.h"

void TForm1::BuildWhiteNoise() { BuildSignal(synth::NoiseSignal{synth::NoiseKind::White}); }
void TForm1::BuildPinkNoise() { BuildSignal(synth::NoiseSignal{synth::NoiseKind::Pink}); }
void TForm1::BuildBrownNoise() { BuildSignal(synth::NoiseSignal{synth::NoiseKind::Brown}); }
