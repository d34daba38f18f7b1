// The sine page's generator: one second at the frequency of the caption.
#include "app/form1.h"

void TForm1::BuildSine() { BuildSignal(synth::SineSignal{SineFrequency()}); }
