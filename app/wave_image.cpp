#include "app/wave_image.h"
