// SPDX-License-Identifier: GPL-3.0-or-later
// The frequency control on its own widgets, with a sine that counts rewrites.
#include <gmock/gmock.h>

#include "controls/frequency.h"
#include "controls/scales/frequency_scale.h"
#include "tests/pages/page_fixture.h"
#include "widgets/click_label.h"
#include "widgets/scroll_bar.h"

using ::testing::ElementsAre;

namespace {

class CountingSine final : public FrequencyControl::Sine {
public:
  std::int32_t CurrentSampleRate() const override { return rate; }
  void RewriteSine() override { ++rewrites; }
  std::int32_t rate = 48000;
  int rewrites = 0;
};

class FrequencyControlTest : public PageTest {
protected:
  void SetUp() override {
    PageTest::SetUp();
    // The host deletes the widgets in TearDown, so the raw pointers are valid only until then.
    slider = new ScrollBar(Qt::Horizontal, host.get());
    slider->setRange(0, kSliderMax);
    caption = new ClickLabel(host.get());
    minCaption = new ClickLabel(host.get());
    maxCaption = new ClickLabel(host.get());
    control = std::make_unique<FrequencyControl>(
        FrequencyControl::Widgets{slider, caption, minCaption, maxCaption}, sine, dialogs);
    control->Reset();
    // Connected after Reset, so that the slider's first positioning does not come back through
    // SliderMoved.
    QObject::connect(slider, &QScrollBar::valueChanged, [this] { control->SliderMoved(); });
  }
  // The reply has to be queued before the control asks, as the dialog is answered from the script.
  void Answer(void (FrequencyControl::*ask)(), const QString& typed) {
    dialogs.QueueOk(typed);
    (control.get()->*ask)();
  }
  ScrollBar* slider = nullptr;
  ClickLabel* caption = nullptr;
  ClickLabel* minCaption = nullptr;
  ClickLabel* maxCaption = nullptr;
  CountingSine sine;
  // Declared after the sine it uses, and so destroyed before it.
  std::unique_ptr<FrequencyControl> control;
};

TEST_F(FrequencyControlTest, ResetShows1000HzIn20To20000WithoutARewrite) {
  EXPECT_EQ(caption->text(), "1000");
  EXPECT_EQ(minCaption->text(), "fmin=20 Hz");
  EXPECT_EQ(maxCaption->text(), "fmax=20000 Hz");
  // On a logarithmic scale 1000 Hz lies ln(1000/20) / ln(20000/20) = 0.566 of the way up.
  EXPECT_EQ(slider->value(), 566);
  EXPECT_FALSE(control->SliderSync());
  EXPECT_EQ(sine.rewrites, 0);
}

// The cases share one control, so their order matters: 19999, one below the upper end, is accepted
// and lifts the frequency from 1000. The last case then lowers the end to 1, but the frequency
// stays at 19999.
TEST_F(FrequencyControlTest, LowerEndBoundsAndTheFrequencyPulledUp) {
  struct Case {
    QString typed;
    bool accepted;
  };
  for (const auto& [typed, accepted] :
       {Case{"0", false}, Case{"20000", false}, Case{"-1", false}, Case{"x", false},
        Case{"19999", true}, Case{"1", true}}) {
    dialogs.messages.clear();
    const int before = control->FreqMin();
    Answer(&FrequencyControl::AskMinimum, typed);
    if (accepted) {
      EXPECT_EQ(control->FreqMin(), typed.toInt());
      EXPECT_EQ(minCaption->text(), "fmin=" + typed + " Hz");
      EXPECT_TRUE(dialogs.messages.empty());
    } else {
      EXPECT_EQ(control->FreqMin(), before) << typed.toStdString();
      EXPECT_THAT(dialogs.messages, ElementsAre("Nem megfelelő érték: " + typed));
    }
  }
  EXPECT_EQ(dialogs.inputs.back().prompt, "Kezdeti frekvencia (Hz):");
  // The last question offered the lower end as it stood before 1 was typed.
  EXPECT_EQ(dialogs.inputs.back().defaultText, "19999");
  EXPECT_EQ(caption->text(), "19999") << "pulled up with the lower end";
}

TEST_F(FrequencyControlTest, UpperEndIsBoundByHalfTheRate) {
  // The control reads the rate when it asks: half of 44100 is 22050, so 22051 is refused, while
  // 48000 is exactly half of 96000 and passes.
  sine.rate = 44100;
  Answer(&FrequencyControl::AskMaximum, "22051");
  EXPECT_EQ(control->FreqMax(), 20000);
  sine.rate = 96000;
  Answer(&FrequencyControl::AskMaximum, "48000");
  EXPECT_EQ(control->FreqMax(), 48000);
  EXPECT_EQ(maxCaption->text(), "fmax=48000 Hz");
}

TEST_F(FrequencyControlTest, CancelOnARangeEndReappliesIt) {
  // With signals on, the move would reach SliderMoved and the slider and caption would not be left
  // apart.
  slider->blockSignals(true);
  slider->setValue(10);  // out of step with the caption
  slider->blockSignals(false);
  dialogs.QueueCancel();
  control->AskMaximum();
  EXPECT_EQ(control->FreqMax(), 20000);
  EXPECT_EQ(maxCaption->text(), "fmax=20000 Hz");
  EXPECT_EQ(slider->value(), 566) << "re-synchronised";
  EXPECT_EQ(caption->text(), "1000");
  EXPECT_TRUE(dialogs.messages.empty());
  EXPECT_EQ(sine.rewrites, 0);
}

TEST_F(FrequencyControlTest, FitRatePullsTheRangeAndTheFrequencyDownWithoutARewrite) {
  Answer(&FrequencyControl::AskMinimum, "19000");
  Answer(&FrequencyControl::AskFrequency, "19500");
  // Counted after the two answers, so that only rewrites by FitRate would show.
  const int rewrites = sine.rewrites;
  control->FitRate(44100);
  EXPECT_EQ(control->FreqMax(), 20000) << "half of 44100 lies above";
  control->FitRate(2 * 18000);
  EXPECT_EQ(control->FreqMax(), 18000);
  // The lower end stays 1 Hz below the upper one, so 19000 drops to 17999 while the frequency
  // stops at 18000.
  EXPECT_EQ(control->FreqMin(), 17999);
  EXPECT_EQ(minCaption->text(), "fmin=17999 Hz");
  EXPECT_EQ(caption->text(), "18000");
  EXPECT_EQ(sine.rewrites, rewrites) << "the caller rebuilds";
}

}  // namespace
