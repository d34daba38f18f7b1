#include "synth/core/dual_sine.h"
