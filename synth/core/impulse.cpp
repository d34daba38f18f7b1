#include "synth/core/impulse.h"
