// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Between the program's 16-bit channel level (0..65535) and the sound
// server's volume (its pa_volume_t, 65536 = 100 %).  Both are perceptual
// scales, so the level maps linearly: 32768 shows as 50 % in the desktop's
// sound settings.  Each direction rounds to nearest, which makes every level
// come back unchanged from the server.  libpulse-free: the window's controls
// speak in levels and read here how the desktop shows them.
#include <cstdint>

// The server's full volume (PA_VOLUME_NORM), which plays the samples unchanged.
inline constexpr std::uint32_t kServerVolumeFull = 0x10000U;

std::uint32_t VolumeFromLevel(std::uint16_t level);
// Above 100 % (another program may raise a stream so far) reads as 65535.
std::uint16_t LevelFromVolume(std::uint32_t volume);

// A server volume as the desktop's mixer shows it: a percentage of full
// volume (pactl rounds it to a whole one), and decibels, minus infinity for
// silence.  The server's scale is cubic: the samples are multiplied by
// (volume / full)^3.
double VolumePercent(std::uint32_t volume);
int RoundedVolumePercent(std::uint32_t volume);
double VolumeDecibels(std::uint32_t volume);
