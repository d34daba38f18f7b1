// SPDX-License-Identifier: GPL-3.0-or-later
#include "sound/model/stream_volume.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// Converts 16-bit channel levels to server volumes and back in 64-bit integer arithmetic, and
// turns a server volume into percent or decibels.
constexpr std::uint64_t kFullLevel = 65535;
// The server's largest volume (PA_VOLUME_MAX).
constexpr std::uint64_t kLargestVolume = std::numeric_limits<std::uint32_t>::max() / 2;

}  // namespace

std::uint32_t VolumeFromLevel(std::uint16_t level) {
  // Half the divisor is added before dividing, so 32768 becomes 32769. The product would overflow
  // 32 bits at high levels.
  return static_cast<std::uint32_t>((level * std::uint64_t{kServerVolumeFull} * 2 + kFullLevel) / (2 * kFullLevel));
}

std::uint16_t LevelFromVolume(std::uint32_t volume) {
  const std::uint64_t v = std::min<std::uint64_t>(volume, kLargestVolume);
  const std::uint64_t level = (v * kFullLevel * 2 + kServerVolumeFull) / (2 * std::uint64_t{kServerVolumeFull});
  // The clamp must come before the narrowing: a volume of 131072 gives 131070, which would wrap to
  // 65534.
  return static_cast<std::uint16_t>(std::min(level, kFullLevel));
}

double VolumePercent(std::uint32_t volume) { return 100.0 * volume / kServerVolumeFull; }

int RoundedVolumePercent(std::uint32_t volume) {
  return static_cast<int>((std::uint64_t{volume} * 100 + kServerVolumeFull / 2) / kServerVolumeFull);
}

double VolumeDecibels(std::uint32_t volume) {
  if (volume == 0) return -std::numeric_limits<double>::infinity();
  const double linear = static_cast<double>(volume) / kServerVolumeFull;
  // Half volume, 32768, gives 0.125 or about -18 dB.
  return 20.0 * std::log10(linear * linear * linear);
}
