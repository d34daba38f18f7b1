// SPDX-License-Identifier: GPL-3.0-or-later
#include "controls/volume_tooltip.h"

#include <charconv>
#include <cmath>

#include <pulse/volume.h>

#include "controls/scales/volume_scale.h"
#include "sound/stream_volume.h"

namespace {

// libpulse's own percent (" 50%"), as pactl prints it, without the padding
// and with the space a Hungarian text puts before the sign.
std::string Percent(pa_volume_t volume) {
  char text[PA_VOLUME_SNPRINT_MAX];
  std::string percent = pa_volume_snprint(text, sizeof text, volume);
  percent.erase(0, percent.find_first_not_of(' '));
  // Characters, not a C string, go in: GCC 12 sees an overlap (-Wrestrict)
  // that is not there in string::insert and replace with a C string.
  if (!percent.empty() && percent.back() == '%') percent.insert(percent.end() - 1, ' ');
  return percent;
}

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
  const pa_volume_t volume = VolumeFromLevel(LevelFromVolumePosition(position));
  const std::string level = volume == PA_VOLUME_MUTED ? "néma" : Decibels(pa_sw_volume_to_dB(volume));
  return "Hangerő: " + Percent(volume) + " (" + level + ")";
}
