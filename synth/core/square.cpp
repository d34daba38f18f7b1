#include "synth/core/square.h"
