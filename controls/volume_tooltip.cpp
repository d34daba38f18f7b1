// SPDX-License-Identifier: GPL-3.0-or-later
#include "controls/volume_tooltip.h"

#include <charconv>
#include <cmath>
#include <string>

#include "controls/scales/volume_scale.h"
#include "sound/model/stream_volume.h"

namespace {

// The percent as the desktop's mixer and pactl print it, with the space a
// Hungarian text puts before the sign.
std::string Percent(std::uint32_t volume) { return std::to_string(RoundedVolumePercent(volume)) + " %"; }

// One decimal with a decimal comma and a true minus sign (U+2212).  to_chars
// ignores the C locale, which Qt sets from the user's.
std::string Decibels(double dB) {
  char text[32];
  const auto end = std::to_chars(text, text + sizeof text, dB, std::chars_format::fixed, 1).ptr;
  std::string digits(text, end);
  const bool negative = digits.front() == '-';
  if (negative) digits.erase(0, 1);
  digits[digits.find('.')] = ',';  // fixed notation always has the point
  return (negative && digits != "0,0" ? "\u2212" : "") + digits + " dB";
}

}  // namespace

std::string VolumeToolTip(int position) {
  const std::uint32_t volume = VolumeFromLevel(LevelFromVolumePosition(position));
  const std::string level = volume == 0 ? "néma" : Decibels(VolumeDecibels(volume));
  return "Hangerő: " + Percent(volume) + " (" + level + ")";
}
