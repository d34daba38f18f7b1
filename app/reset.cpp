// SPDX-License-Identifier: GPL-3.0-or-later
// The reset ("Alaphelyzet", Ctrl+D): every signal setting back to its start
// value, page by page in the order of the tabs, ending with the 48000 Hz rate.
//
// The order matters.  Assigning a control's value runs that control's own
// handler only when the value changes (radio buttons, spin edits, the check
// box, the slider), so a reset from the start values rebuilds once, at the end,
// and a reset from elsewhere may rebuild earlier with what is restored so far.
// The active page, the speaker, the volume and the stay-on-top mark stay.
#include "app/main_window.h"
#include "pages/generator_page.h"

void MainWindow::ResetSignals() {
  for (GeneratorPage* page : pages_) page->Reset();
  ChooseSampleRate(48000);
}
