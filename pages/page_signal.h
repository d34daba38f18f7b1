// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The signal a generator page selects, read from its controls.
#include "synth/core/signals.h"

struct PageSignal {
  synth::Signal signal;
  bool accepted = true;  // false when the page refused what was typed (and said so)
};
