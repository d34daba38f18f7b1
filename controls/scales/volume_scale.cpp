// SPDX-License-Identifier: GPL-3.0-or-later
#include "controls/scales/volume_scale.h"

#include <algorithm>

std::uint16_t LevelFromVolumePosition(int position) {
  return static_cast<std::uint16_t>((kVolumeSliderMax - std::clamp(position, 0, kVolumeSliderMax)) * 256);
}

int VolumePositionFromLevel(std::uint16_t level) { return kVolumeSliderMax - level / 256; }
