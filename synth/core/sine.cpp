#include "synth/core/sine.h"
