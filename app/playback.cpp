// The speaker button, the rebuild dispatcher and the exit command.
#include <QApplication>
#include <QTabWidget>
#include <QToolButton>

#include "app/form1.h"
#include "platform/radio_button.h"
#include "platform/sound_output.h"
#include "platform/spin_edit.h"
#include "synth/core/impulse.h"

void TForm1::ToolButton1Click() {
  if (!WaveImage) return;
  if (ToolButton1->isChecked()) {
    SetSpeakerPicture(1);
    player_.PlayLoop(*WaveImage);
  } else {
    SetSpeakerPicture(0);
    player_.Stop();
  }
}

void TForm1::Hangot() { Regenerate(); }

void TForm1::SetDataLength(std::int32_t dataLength) {
  ::SetDataLength(*WaveImage, static_cast<std::uint32_t>(dataLength));
}

void TForm1::Regenerate() {
  if (!WaveImage) return;
  // Stopped first, so a rebuild is never heard half done.
  if (ToolButton1->isChecked()) player_.Stop();
  const QWidget* page = PageControl1->currentWidget();
  if (page == TabSheet1) {
    SetDataLength(2 * SampleRate);
    BuildSine();
  }
  if (page == TabSheet2) {
    SetDataLength(192000);
    if (RadioButton1->isChecked()) BuildWhiteNoise();
    if (RadioButton2->isChecked()) BuildPinkNoise();
    if (RadioButton3->isChecked()) BuildBrownNoise();
  }
  if (page == TabSheet3) {
    SetDataLength(2 * SampleRate);
    BuildDualSine();
  }
  if (page == TabSheet4) {
    SetDataLength(SampleRate);
    if (RadioButton4->isChecked()) BuildImpulse(synth::kPositivePeak);
    if (RadioButton5->isChecked()) BuildImpulse(synth::kNegativePeak);
  }
  if (page == TabSheet5) {
    SetDataLength(2 * (SquareHalfPeriod(SpinEdit1) + SquareHalfPeriod(SpinEdit2)));
    BuildSquare();
  }
  if (ToolButton1->isChecked()) player_.PlayLoop(*WaveImage);
}

void TForm1::Kilps1Click() {
  // The player may still be looping: stop it before the image it reads goes.
  player_.Stop();
  WaveImage.reset();
  setEnabled(false);
  QCoreApplication::quit();
}
