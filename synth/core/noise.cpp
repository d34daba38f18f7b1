#include "synth/core/noise.h"
