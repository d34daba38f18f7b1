// SPDX-License-Identifier: GPL-3.0-or-later
// The handlers of the generator pages and the frequency and volume controls:
// each passes its event on to the page or control that it belongs to.
#include <QEvent>
#include <QTabWidget>

#include "app/form1.h"
#include "controls/volume.h"
#include "synth/dual_sine_page.h"
#include "synth/square_page.h"

// The dual-sine page.
void TForm1::Edit1KeyPress(QChar& key) { DualSinePage::KeyPress(key); }
void TForm1::Edit2KeyPress(QChar& key) { DualSinePage::KeyPress(key); }
void TForm1::UpDown1Click() { dualSine_->RatioChanged(); }

// The square-wave page: a change of either half-period rebuilds the loop.
void TForm1::SpinEdit1Change() { square_->PositiveChanged(); Regenerate(); }
void TForm1::SpinEdit2Change() { square_->NegativeChanged(); Regenerate(); }
void TForm1::CheckBox1Click() { square_->TogetherClicked(); }

// The frequency control of the sine page.
void TForm1::ScrollBar1Change() { frequency_->SliderMoved(); }
void TForm1::SpeedButton1Click() { frequency_->Step('-'); }
void TForm1::SpeedButton2Click() { frequency_->Step('+'); }
void TForm1::Label1Click() { frequency_->AskFrequency(); }
void TForm1::Label2Click() { frequency_->AskFrequency(); }
void TForm1::StaticText1Click() { frequency_->AskMinimum(); }
void TForm1::StaticText2Click() { frequency_->AskMaximum(); }

// The keypad's + and - step the frequency while the sine page shows; the
// main block's + and - do nothing here.
void TForm1::FormKeyDown(int key, Qt::KeyboardModifiers modifiers) {
  if (PageControl1->currentWidget() != TabSheet1 || !(modifiers & Qt::KeypadModifier)) return;
  if (key == Qt::Key_Minus) frequency_->Step('-');
  if (key == Qt::Key_Plus) frequency_->Step('+');
}

// The volume control.
void TForm1::ScrollBar2Change() { volume_->SliderMoved(); }
void TForm1::WMNCActivate(bool active) { volume_->WindowActivated(active); }

void TForm1::changeEvent(QEvent* event) {
  QMainWindow::changeEvent(event);
  if (event->type() == QEvent::ActivationChange) WMNCActivate(isActiveWindow());
}
