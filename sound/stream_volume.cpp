// SPDX-License-Identifier: GPL-3.0-or-later
#include "sound/stream_volume.h"

#include <algorithm>

namespace {

// Converts levels to server volumes and back in 64-bit integers, adding half the divisor to round
// to nearest.
constexpr std::uint64_t kFullLevel = 65535;

}  // namespace

pa_volume_t VolumeFromLevel(std::uint16_t level) {
  // Level 32768 gives 32769, which LevelFromVolume turns back into 32768.
  return static_cast<pa_volume_t>((level * std::uint64_t{PA_VOLUME_NORM} * 2 + kFullLevel) /
                                  (2 * kFullLevel));
}

std::uint16_t LevelFromVolume(pa_volume_t volume) {
  const std::uint64_t v = std::min<std::uint64_t>(volume, PA_VOLUME_MAX);
  const std::uint64_t level = (v * kFullLevel * 2 + PA_VOLUME_NORM) / (2 * std::uint64_t{PA_VOLUME_NORM});
  // Capped before narrowing: 150 % computes to 98303, which would wrap to 32767.
  return static_cast<std::uint16_t>(std::min(level, kFullLevel));
}
