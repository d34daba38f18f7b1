// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Between the program's 16-bit channel level (0..65535) and the sound
// server's volume (pa_volume_t, PA_VOLUME_NORM = 100 %).  Both are perceptual
// scales, so the level maps linearly: 32768 shows as 50 % in the desktop's
// sound settings.  Each direction rounds to nearest, which makes every level
// come back unchanged from the server.
#include <cstdint>

#include <pulse/volume.h>

pa_volume_t VolumeFromLevel(std::uint16_t level);
// Above 100 % (another program may raise a stream so far) reads as 65535.
std::uint16_t LevelFromVolume(pa_volume_t volume);
