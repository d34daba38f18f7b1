// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The longest silence a listener hears between a stream and the one that
// replaces it (a rate or channel change): the old stream's fade plays out,
// then the new one starts with its leading silence.  On PipeWire both take
// longer: the player asks there for a 25 ms graph cycle, and a new stream
// leads in with a cycle and more of silence (about 65 ms in all, against
// about 20 on PulseAudio).
#include <cstddef>

#include "recording/graph_profile.h"

inline std::size_t LongestHandoverSilence(std::size_t rate) {
  return rate * (GraphProfile::OnPipeWire() ? 80 : 50) / 1000;
}
