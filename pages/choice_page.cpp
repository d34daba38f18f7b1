// SPDX-License-Identifier: GPL-3.0-or-later
#include "pages/choice_page.h"

#include "synth/core/impulse.h"
#include "widgets/placement.h"
#include "widgets/radio_button.h"

// Builds one radio button per choice and turns the checked one into the page's signal. buttons_
// and choices_ run in parallel, so a button's index is also that of its signal. The list must not
// be empty, because construction, Reset and the fallback in Signal all use its first entry.
ChoicePage::ChoicePage(const char* name, QString caption, const char* frameName, const QString& frameCaption,
                       std::vector<Choice> choices)
    : GeneratorPage(name), caption_(std::move(caption)), choices_(std::move(choices)) {
  MakeFrame(this, frameName, frameCaption, {6, 0, 289, 108});
  int top = 24;
  for (const Choice& choice : choices_) {
    // The buttons sit on the page, over the frame, as designed.
    buttons_.push_back(Place(new RadioButton(choice.caption, this), choice.name, {24, top, 113, 17}));
    // Tops run 24, 48, 72, so three buttons end at 89 within the 108 high frame; a fourth would
    // end at 113, below it.
    top += 24;
  }
  // Checked before the clicks are connected, so building the page asks for no rebuild.
  buttons_.front()->setChecked(true);
  for (RadioButton* button : buttons_) connect(button, &RadioButton::Click, this, &GeneratorPage::RebuildWanted);
}

// The sample rate is ignored, as the stored signals do not depend on it.
PageSignal ChoicePage::Signal(std::int32_t) {
  for (std::size_t i = 0; i < buttons_.size(); ++i)
    if (buttons_[i]->isChecked()) return PageSignal{choices_[i].signal};
  return PageSignal{choices_.front().signal};
}

void ChoicePage::Reset() { buttons_.front()->setChecked(true); }

QList<QWidget*> ChoicePage::FocusOrder() const { return {buttons_.begin(), buttons_.end()}; }

NoisePage::NoisePage()
    : ChoicePage("TabSheet2", tr("Zaj"), "RadioGroup1", tr(" Típus "),
                 {{"RadioButton1", tr("Fehér"), synth::NoiseSignal{synth::NoiseKind::White}},
                  {"RadioButton2", tr("Rózsaszín"), synth::NoiseSignal{synth::NoiseKind::Pink}},
                  {"RadioButton3", tr("Barna"), synth::NoiseSignal{synth::NoiseKind::Brown}}}) {}

ImpulsePage::ImpulsePage()
    : ChoicePage("TabSheet4", tr("Impulzus"), "RadioGroup2", tr(" 2 impulzus másodpercenként "),
                 {{"RadioButton4", tr("Pozitív"), synth::ImpulseSignal{synth::kPositivePeak}},
                  {"RadioButton5", tr("Negatív"), synth::ImpulseSignal{synth::kNegativePeak}}}) {}
