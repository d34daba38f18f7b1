// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The volume slider's 256 positions and the channel level they stand for:
// position 0 (top) is full level, 65535, which the server plays at 100 %
// (0 dB): the loudest position leaves the samples unchanged.  Below it each
// step is 256 levels, from 65024 at position 1 down to 0 (silent) at 255.
// Qt-free.
#include <cstdint>

inline constexpr int kVolumeSliderMax = 255;

// 65535 for position 0, else (255 - p) * 256; p is held to 0..255.
std::uint16_t LevelFromVolumePosition(int position);
// 255 - (level div 256): any level reads as the position just at or below it,
// so full level (and anything above 65279) reads as position 0.
int VolumePositionFromLevel(std::uint16_t level);
