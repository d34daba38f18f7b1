// The volume slider: it drives the volume of the program's own playback
// stream (never the output device's), and follows that volume whenever the
// window becomes active, so a change made meanwhile in the desktop's sound
// settings shows.  Its tooltip names the level in percent and dB.
#include <QCursor>
#include <QEvent>
#include <QToolTip>

#include "app/form1.h"
#include "controls/volume_scale.h"
#include "controls/volume_tooltip.h"
#include "platform/scroll_bar.h"
#include "platform/sound_output.h"

namespace {

// A tip already open over the slider, or the slider being dragged, shows the
// new level at once: the level follows the slider as it moves.
void ShowLevelTip(ScrollBar* slider) {
  const QString tip = QString::fromStdString(VolumeToolTip(slider->value()));
  const bool open = QToolTip::isVisible() && QToolTip::text() == slider->toolTip();
  slider->setToolTip(tip);
  if (open || slider->isSliderDown()) QToolTip::showText(QCursor::pos(), tip, slider);
}

}  // namespace

void TForm1::ScrollBar2Change() {
  player_.SetVolumeLevel(LevelFromVolumePosition(ScrollBar2->value()));
  ShowLevelTip(ScrollBar2);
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
