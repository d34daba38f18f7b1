// The volume slider: it drives the volume of the program's own playback
// stream (never the output device's), and follows that volume whenever the
// window becomes active, so a change made meanwhile in the desktop's sound
// settings shows.
#include <QEvent>

#include "app/form1.h"
#include "controls/volume_scale.h"
#include "platform/scroll_bar.h"
#include "platform/sound_output.h"

void TForm1::ScrollBar2Change() {
  player_.SetVolumeLevel(LevelFromVolumePosition(ScrollBar2->value()));
}

// The slider moves only when the level read differs from its position; that
// move runs ScrollBar2Change, which writes the level back as the slider shows
// it.  With no stream there is nothing to read.
void TForm1::WMNCActivate(bool active) {
  if (!active) return;
  if (const auto level = player_.ReadVolumeLevel())
    ScrollBar2->setValue(VolumePositionFromLevel(*level));
}

void TForm1::changeEvent(QEvent* event) {
  QMainWindow::changeEvent(event);
  if (event->type() == QEvent::ActivationChange) WMNCActivate(isActiveWindow());
}
