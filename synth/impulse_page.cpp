// The impulse page: one raised-cosine pulse per half second.
#include "app/form1.h"

void TForm1::BuildImpulse(std::int32_t peak) { BuildSignal(synth::ImpulseSignal{peak}); }
