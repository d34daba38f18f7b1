// SPDX-License-Identifier: GPL-3.0-or-later
// The "Csatorna" choice: both channels (a mono stream), or the loop on the
// left or the right channel only.  The player switches at once, at the place
// of the loop that plays; the reset leaves the choice alone.
#include <QAction>
#include <QActionGroup>

#include "app/main_window.h"
#include "info/output_window.h"
#include "sound/model/sound_output.h"

void MainWindow::ChooseChannels(OutputChannels channels) {
  for (QAction* item : channelItems_->actions())
    if (item->data().toInt() == int(channels)) item->setChecked(true);
  channels_ = channels;
  player_.SetChannels(channels);
  if (outputWindow_) outputWindow_->SetChannels(channels);
}
