// SPDX-License-Identifier: GPL-3.0-or-later
#include "controls/volume_tooltip.h"

#include <QCoreApplication>

#include "controls/scales/volume_scale.h"
#include "sound/model/stream_volume.h"
#include "widgets/language.h"

// The percent as the desktop's mixer and pactl print it, with the space a
// Hungarian text puts before the sign; the decibels to one decimal.
QString VolumeToolTip(int position) {
  const std::uint32_t volume = VolumeFromLevel(LevelFromVolumePosition(position));
  const QString level = volume == 0 ? QCoreApplication::translate("VolumeToolTip", "néma")
                                    : DecimalNumber(VolumeDecibels(volume), 1) + " dB";
  return QCoreApplication::translate("VolumeToolTip", "Hangerő: %1 % (%2)")
      .arg(RoundedVolumePercent(volume))
      .arg(level);
}
