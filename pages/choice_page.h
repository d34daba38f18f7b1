// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A page that is a choice of radio buttons in a frame, each selecting one
// signal (the noise colours, the impulse's sign).  Checking a button, by the
// user or by the program, rebuilds the loop.
#include <vector>

#include "pages/generator_page.h"

class RadioButton;

class ChoicePage : public GeneratorPage {
  Q_OBJECT
public:
  struct Choice {
    const char* name;  // the button's object name
    QString caption;
    synth::Signal signal;
  };
  // The first choice is the start value.
  ChoicePage(const char* name, QString caption, const char* frameName, const QString& frameCaption,
             std::vector<Choice> choices);

  QString Caption() const override { return caption_; }
  PageSignal Signal(std::int32_t sampleRate) override;
  void Reset() override;
  QList<QWidget*> FocusOrder() const override;

private:
  QString caption_;
  std::vector<Choice> choices_;
  std::vector<RadioButton*> buttons_;
};

// White, pink and brown noise.
class NoisePage final : public ChoicePage {
  Q_OBJECT
public:
  NoisePage();
};

// Two impulses a second, positive or negative.
class ImpulsePage final : public ChoicePage {
  Q_OBJECT
public:
  ImpulsePage();
};
