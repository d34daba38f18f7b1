// SPDX-License-Identifier: GPL-3.0-or-later
#include "pages/sine_page.h"

#include <QGroupBox>
#include <QToolButton>

#include "controls/scales/frequency_scale.h"
#include "widgets/click_label.h"
#include "widgets/placement.h"
#include "widgets/scroll_bar.h"

SinePage::SinePage(Dialogs& dialogs) : GeneratorPage("TabSheet1") {
  const FrequencyControl::Widgets widgets = CreateControls();
  // FrequencyControl::Sine is a private base, so the conversion works only inside this class and
  // is done here, not within make_unique.
  FrequencyControl::Sine& sine = *this;
  frequency_ = std::make_unique<FrequencyControl>(widgets, sine, dialogs);
  FrequencyControl* control = frequency_.get();
  // Connected only once the control exists; the values set in CreateControls therefore ran none of
  // these handlers.
  connect(widgets.slider, &QScrollBar::valueChanged, this, [control] { control->SliderMoved(); });
  connect(widgets.caption, &ClickLabel::Click, this, [control] { control->AskFrequency(); });
  connect(widgets.minCaption, &ClickLabel::Click, this, [control] { control->AskMinimum(); });
  connect(widgets.maxCaption, &ClickLabel::Click, this, [control] { control->AskMaximum(); });
  // The unit label is not among the widgets handed to the control, so it is found by name; a click
  // on "Hz" asks the same question as one on the number.
  connect(findChild<ClickLabel*>("Label2"), &ClickLabel::Click, this, [control] { control->AskFrequency(); });
  connect(findChild<QToolButton*>("SpeedButton1"), &QToolButton::clicked, this, [control] { control->Step('-'); });
  connect(findChild<QToolButton*>("SpeedButton2"), &QToolButton::clicked, this, [control] { control->Step('+'); });
}

SinePage::~SinePage() = default;

FrequencyControl::Widgets SinePage::CreateControls() {
  auto* slider = Place(new ScrollBar(Qt::Horizontal, this), "ScrollBar1", {0, 98, 301, 16});
  // The range comes before the value: a Qt slider starts at 0..99 and would cut 566 down to 99.
  slider->setRange(0, kSliderMax);
  slider->setSingleStep(1);
  slider->setPageStep(10);
  slider->setValue(566);

  QGroupBox* frame = MakeFrame(this, "GroupBox1", tr(" Frekvencia "), {6, 0, 289, 73});
  ClickLabel* caption = MakeClickLabel(frame, "Label1", "1000", {71, 12, 97, 32});
  ClickLabel* unit = MakeClickLabel(frame, "Label2", "Hz", {168, 12, 48, 32});
  for (ClickLabel* label : {caption, unit}) {
    label->setAlignment(Qt::AlignRight | Qt::AlignTop);
    label->setFont(CourierNew(32, true));
  }
  for (QToolButton* step : {MakeSpeedButton(frame, "SpeedButton1", "-", {72, 46, 72, 20}),
                            MakeSpeedButton(frame, "SpeedButton2", "+", {145, 46, 72, 20})})
    step->setFont(CourierNew(21));

  ClickLabel* minCaption = MakeClickLabel(this, "StaticText1", "fmin=20 Hz", {6, 76, 97, 17});
  ClickLabel* maxCaption = MakeClickLabel(this, "StaticText2", "fmax=20000 Hz", {198, 76, 97, 17});
  for (ClickLabel* range : {minCaption, maxCaption}) {
    range->setAlignment(Qt::AlignCenter);
    range->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    range->setFont(CourierNew(11));
  }
  // The three captions share one type, so swapping them here would still compile and send the
  // minimum's text to the wrong label.
  return {slider, caption, minCaption, maxCaption};
}

QString SinePage::Caption() const { return tr("Szinusz"); }

// The rate is not needed, as FitRate has already passed it to the control. The page never refuses:
// accepted keeps its default of true.
PageSignal SinePage::Signal(std::int32_t) { return PageSignal{synth::SineSignal{frequency_->Frequency()}}; }

void SinePage::Reset() { frequency_->Reset(); }

void SinePage::FitRate(std::int32_t sampleRate) {
  // Stored first, so that a CurrentSampleRate call made while the control fits itself already gets
  // the new rate.
  sampleRate_ = sampleRate;
  frequency_->FitRate(sampleRate);
}

// The keypad's + and - step the frequency; the main block's + and - do
// nothing here.
void SinePage::PreviewKey(int key, Qt::KeyboardModifiers modifiers) {
  // A bit test, so the keypad's keys count even when another modifier is held with them.
  if (!(modifiers & Qt::KeypadModifier)) return;
  if (key == Qt::Key_Minus) frequency_->Step('-');
  if (key == Qt::Key_Plus) frequency_->Step('+');
}

QList<QWidget*> SinePage::FocusOrder() const { return {findChild<ScrollBar*>("ScrollBar1")}; }
