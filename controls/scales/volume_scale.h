// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The volume slider's 256 positions and the channel level they stand for:
// position 0 (top) is the loudest, level 65280 (0xFF00); position 255 is
// silent.  Each step is 256 levels.  Qt-free.
#include <cstdint>

inline constexpr int kVolumeSliderMax = 255;

// (255 - p) * 256; p is held to 0..255.
std::uint16_t LevelFromVolumePosition(int position);
// 255 - (level div 256): any level reads as the position just at or below it.
int VolumePositionFromLevel(std::uint16_t level);
