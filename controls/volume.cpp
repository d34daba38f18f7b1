#include "controls/volume.h"

#include "controls/scales/volume_scale.h"
#include "sound/sound_output.h"
#include "widgets/scroll_bar.h"

void VolumeControl::SliderMoved() {
  output_.SetVolumeLevel(LevelFromVolumePosition(slider_.value()));
}

// The slider moves only when the level read differs from its position; that
// move runs SliderMoved, which writes the level back as the slider shows it.
// With no stream there is nothing to read.
void VolumeControl::WindowActivated(bool active) {
  if (!active) return;
  if (const auto level = output_.ReadVolumeLevel()) slider_.setValue(VolumePositionFromLevel(*level));
}
