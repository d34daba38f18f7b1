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
#include "platform/click_label.h"
#include "platform/edit.h"
#include "platform/radio_button.h"
#include "platform/scroll_bar.h"
#include "platform/spin_edit.h"
#include "platform/up_down.h"

void TForm1::Alaphelyzet1Click() {
  Label1->setText("1000");
  FreqMin = 20;
  StaticText1->setText("fmin=20 Hz");
  FreqMax = 20000;
  StaticText2->setText("fmax=20000 Hz");
  // The slider's own handler would compute a frequency from the position.
  SliderSync = true;
  ScrollBar1->setValue(566);
  SliderSync = false;

  RadioButton1->setChecked(true);
  Edit1->setText("60");
  Edit2->setText("7000");
  Label6->setText("4:1");
  UpDown1->SetPosition(4);
  RadioButton4->setChecked(true);

  SpinEdit1->SetValue(100);
  SpinEdit2->SetValue(100);
  CheckBox1->setChecked(true);
  SpinEdit2->setEnabled(false);

  N48000Hz1->setChecked(true);
  SampleRate = 48000;
  ApplySampleRate();
}
