// SPDX-License-Identifier: GPL-3.0-or-later
#include "controls/scales/volume_scale.h"

#include <algorithm>

namespace {

constexpr std::uint16_t kFullLevel = 65535;

}  // namespace

std::uint16_t LevelFromVolumePosition(int position) {
  const int p = std::clamp(position, 0, kVolumeSliderMax);
  // The formula alone would give 65280 here, short of full level.
  if (p == 0) return kFullLevel;
  return static_cast<std::uint16_t>((kVolumeSliderMax - p) * 256);
}

// Integer division drops the remainder: 40000 / 256 is 156, giving position 99.
int VolumePositionFromLevel(std::uint16_t level) { return kVolumeSliderMax - level / 256; }
