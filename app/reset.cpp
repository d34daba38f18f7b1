// SPDX-License-Identifier: GPL-3.0-or-later
// The reset ("Alaphelyzet", Ctrl+D): every signal setting back to its start
// value, ending with the 48000 Hz rate.
//
// The order matters.  Assigning a control's value runs that control's own
// handler only when the value changes (radio buttons, spin edits, the check
// box, the slider), so a reset from the start values rebuilds once, at the end,
// and a reset from elsewhere may rebuild earlier with what is restored so far.
// The active page, the speaker, the volume and the stay-on-top mark stay.
#include <QAction>
#include <QCheckBox>
#include <QLabel>

#include "app/form1.h"
#include "synth/dual_sine_page.h"
#include "synth/square_page.h"
#include "widgets/radio_button.h"

void TForm1::Alaphelyzet1Click() {
  frequency_->Reset();
  RadioButton1->setChecked(true);
  dualSine_->Reset();
  RadioButton4->setChecked(true);
  square_->Reset();

  N48000Hz1->setChecked(true);
  SampleRate = 48000;
  ApplySampleRate();
}
