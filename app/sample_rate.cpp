// SPDX-License-Identifier: GPL-3.0-or-later
// The sample-rate choice: header rate fields, the frequency range pulled down
// to half the new rate where it lies above, and a rebuild.
#include <QAction>

#include "app/form1.h"

void TForm1::ApplySampleRate() {
  if (!WaveImage) return;
  WriteRateFields(*WaveImage, static_cast<std::uint32_t>(SampleRate));
  frequency_->FitRate(SampleRate);
  Regenerate();
}

void TForm1::N44100Hz1Click() { ChooseSampleRate(N44100Hz1, 44100); }
void TForm1::N48000Hz1Click() { ChooseSampleRate(N48000Hz1, 48000); }
void TForm1::N96000Hz1Click() { ChooseSampleRate(N96000Hz1, 96000); }

void TForm1::ChooseSampleRate(QAction* item, std::int32_t rate) {
  item->setChecked(true);
  SampleRate = rate;
  ApplySampleRate();
}
