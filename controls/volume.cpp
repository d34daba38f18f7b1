// SPDX-License-Identifier: GPL-3.0-or-later
#include "controls/volume.h"

#include <QCursor>
#include <QToolTip>

#include "controls/scales/volume_scale.h"
#include "controls/volume_tooltip.h"
#include "sound/model/sound_output.h"
#include "widgets/scroll_bar.h"

namespace {

// A tip already open over the slider, or the slider being dragged, shows the
// new level at once: the level follows the slider as it moves.
void ShowLevelTip(ScrollBar& slider) {
  const QString tip = VolumeToolTip(slider.value());
  const bool open = QToolTip::isVisible() && QToolTip::text() == slider.toolTip();
  slider.setToolTip(tip);
  if (open || slider.isSliderDown()) QToolTip::showText(QCursor::pos(), tip, &slider);
}

}  // namespace

void VolumeControl::SliderMoved() {
  if (!following_) output_.SetVolumeLevel(LevelFromVolumePosition(slider_.value()));
  ShowLevelTip(slider_);
}

// The slider moves only when the level read differs from its position; that
// move runs SliderMoved, which writes the level back as the slider shows it.
// Full level (100 % set in the desktop's mixer) is what the top stands for:
// the slider goes there and the stream stays at unity, unwritten.  With no
// stream there is nothing to read.
void VolumeControl::WindowActivated(bool active) {
  if (!active) return;
  const auto level = output_.ReadVolumeLevel();
  if (!level) return;
  following_ = *level == LevelFromVolumePosition(0);
  slider_.setValue(VolumePositionFromLevel(*level));
  following_ = false;
}
