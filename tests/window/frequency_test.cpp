// SPDX-License-Identifier: GPL-3.0-or-later
// The sine page's frequency control through the real window: the slider, the
// one-hertz steps, the keypad, typed frequency and range.
#include <QLabel>
#include <QToolButton>

#include <gmock/gmock.h>

#include "controls/scales/frequency_scale.h"
#include "widgets/click_label.h"
#include "widgets/dialogs.h"
#include "widgets/radio_button.h"
#include "widgets/scroll_bar.h"
#include "synth/core/sine.h"
#include "tests/support/modal_answerer.h"
#include "tests/window/window_fixture.h"

using ::testing::ElementsAre;

namespace {

// The tests start at 1000 Hz, slider position 566, range 20 to 20000. Caption, slider and wave
// image can each go wrong separately, so they are checked separately: HoldsSineOf() tells what the
// image holds, MarkImage() with Rebuilt() whether it was written at all.
class FrequencyTest : public WindowTest {
protected:
  QString Caption() const { return Part<ClickLabel>(*form, "Label1")->text(); }
  int Slider() const { return Part<ScrollBar>(*form, "ScrollBar1")->value(); }

  // The image holds the sine of `frequency`, one second at the current rate.
  bool HoldsSineOf(std::int32_t frequency) const {
    std::vector<std::int16_t> expected(std::size_t(form->sampleRate()));
    synth::FillSine(expected, frequency, form->sampleRate());
    return Samples(expected.size()) == expected;
  }
  // A sample no sine writes there: it survives only if nothing rebuilds.
  void MarkImage() {
    auto& image = const_cast<WaveImage&>(Image());
    // Places the marker right behind the header, as sample 0, which is the one Rebuilt() reads.
    image.Seek(WaveImage::kHeaderSize);
    const std::int16_t marker[] = {12345};
    image.WriteSamples(marker);
  }
  // Means something only after MarkImage(), and a rebuild wipes the marker, so a second check
  // needs a new mark.
  bool Rebuilt() const { return Image().Sample(0) != 12345; }

  void Type(ClickLabel* label, const QString& answer) {
    // The answer has to be queued before the click, because the click itself asks for it.
    dialogs.QueueOk(answer);
    ClickWidget(label);
  }
};

// Each step goes on from the position the last one left. The scale is logarithmic: position 567
// gives 20 * 1000^0.567 = 1004.7, shown as 1005. Coming back to 566 gives 998 and not the initial
// 1000, since 1000 Hz only lies nearest to that position. Up lowers the position and Down raises
// it.
TEST_F(FrequencyTest, SliderKeysMoveTheFrequencyAndRebuildTheSine) {
  struct Step {
    int key;
    int position;
    const char* caption;
  };
  for (const auto& [key, position, caption] :
       {Step{Qt::Key_Right, 567, "1005"}, Step{Qt::Key_Left, 566, "998"},
        Step{Qt::Key_Up, 565, "991"}, Step{Qt::Key_Down, 566, "998"},
        Step{Qt::Key_PageDown, 576, "1069"}, Step{Qt::Key_PageUp, 566, "998"},
        Step{Qt::Key_End, 1000, "20000"}, Step{Qt::Key_Home, 0, "20"}}) {
    Key(key);
    EXPECT_EQ(Slider(), position);
    EXPECT_EQ(Caption(), caption);
    EXPECT_TRUE(HoldsSineOf(Caption().toInt())) << caption;
  }
  // The speaker is off, so rebuilding the image must neither start nor stop the player.
  EXPECT_EQ(player.Sequence(), "");
}

TEST_F(FrequencyTest, FrequencyChangesWhileLoopingRewriteInPlaceWithoutARestart) {
  ClickSpeaker();
  // Forgets the start made by the speaker button, so whatever is recorded from here on comes from
  // the frequency changes.
  player.Clear();
  // Four ways to change the frequency in a row: the slider to 1005, the button to 1006, the keypad
  // back to 1005, and a typed 440.
  Key(Qt::Key_Right);
  ClickWidget(Part<QToolButton>(*form, "SpeedButton2"));
  Key(Qt::Key_Minus, Qt::KeypadModifier);
  Type(Part<ClickLabel>(*form, "Label1"), "440");
  EXPECT_EQ(player.Sequence(), "") << "no stop, no restart";
  EXPECT_TRUE(HoldsSineOf(440));
}

TEST_F(FrequencyTest, OneHertzStepsStopAtTheRangeEndsButStillResync) {
  ClickWidget(Part<QToolButton>(*form, "SpeedButton2"));
  EXPECT_EQ(Caption(), "1001");
  // One hertz is less than a slider position here: 1001 Hz still lies nearest to 566.
  EXPECT_EQ(Slider(), 566);
  ClickWidget(Part<QToolButton>(*form, "SpeedButton1"));
  ClickWidget(Part<QToolButton>(*form, "SpeedButton1"));
  EXPECT_EQ(Caption(), "999");
  EXPECT_TRUE(HoldsSineOf(999));

  Type(Part<ClickLabel>(*form, "Label1"), "$4E20");  // 20000, the upper end, as typed
  EXPECT_EQ(Caption(), "$4E20");
  MarkImage();
  // The step cannot go above the upper end, yet it writes the caption, the slider and the image
  // again, which turns the typed "$4E20" into decimal.
  ClickWidget(Part<QToolButton>(*form, "SpeedButton2"));
  EXPECT_EQ(Caption(), "20000") << "written again in decimal";
  EXPECT_EQ(Slider(), 1000);
  EXPECT_TRUE(Rebuilt());

  Type(Part<ClickLabel>(*form, "Label1"), "20");
  Part<ScrollBar>(*form, "ScrollBar1")->setValue(3);  // positions 0..3 all give 20 Hz
  // Marked after the slider was moved, so that the rebuild seen below can only be the step's.
  MarkImage();
  ClickWidget(Part<QToolButton>(*form, "SpeedButton1"));
  EXPECT_EQ(Caption(), "20");
  // The frequency stays at 20, but the slider is set back from 3 to the position computed for it.
  EXPECT_EQ(Slider(), 0);
  EXPECT_TRUE(Rebuilt());
}

TEST_F(FrequencyTest, KeypadKeysStepOnTheSinePageOnly) {
  Key(Qt::Key_Plus, Qt::KeypadModifier);
  EXPECT_EQ(Caption(), "1001");
  // Ctrl or Shift held together with the keypad key makes no difference. The same signs without
  // the keypad modifier, further down, do nothing.
  Key(Qt::Key_Plus, Qt::KeypadModifier | Qt::ControlModifier);
  EXPECT_EQ(Caption(), "1002");
  EXPECT_EQ(Slider(), 567);
  Key(Qt::Key_Minus, Qt::KeypadModifier | Qt::ShiftModifier);
  EXPECT_EQ(Caption(), "1001");
  Key(Qt::Key_Minus);  // the main block's minus
  Key(Qt::Key_Plus);
  EXPECT_EQ(Caption(), "1001");
  EXPECT_EQ(Slider(), 566) << "the slider ignores the keypad keys";

  ClickTab(1);
  // Puts the focus on a control of the other page, so the key arrives there and must leave the
  // sine's frequency alone.
  Part<RadioButton>(*form, "RadioButton1")->setFocus();
  Key(Qt::Key_Plus, Qt::KeypadModifier);
  EXPECT_EQ(Caption(), "1001");
}

TEST_F(FrequencyTest, TypedFrequencyStandsAsTyped) {
  dialogs.QueueOk("$3E8");
  ClickWidget(Part<ClickLabel>(*form, "Label1"));
  ASSERT_EQ(dialogs.inputs.size(), 1u);
  EXPECT_EQ(dialogs.inputs[0].caption, "Beállítás");
  EXPECT_EQ(dialogs.inputs[0].prompt, "Új frekvencia (Hz):");
  EXPECT_EQ(dialogs.inputs[0].defaultText, "1000");
  EXPECT_EQ(Caption(), "$3E8");
  EXPECT_EQ(Slider(), 566);
  EXPECT_TRUE(HoldsSineOf(1000));

  // Hexadecimal in the other spelling: 0x1b8 is 256 + 176 + 8 = 440.
  dialogs.QueueOk("0x1b8");
  ClickWidget(Part<ClickLabel>(*form, "Label2"));  // "Hz" asks the same
  // The box offers the caption as it was typed, not the number in decimal.
  EXPECT_EQ(dialogs.inputs[1].defaultText, "$3E8");
  EXPECT_EQ(Caption(), "0x1b8");
  EXPECT_EQ(Slider(), 447);
  EXPECT_TRUE(HoldsSineOf(440));
  EXPECT_TRUE(dialogs.messages.empty());
}

// The new entry is compared with the caption as text. "1000" is the same text and changes nothing;
// "01000" is the same number in another spelling, so it is taken as a new entry and the image is
// rebuilt.
TEST_F(FrequencyTest, TheSameTextRebuildsNothingAnotherSpellingRebuilds) {
  MarkImage();
  Type(Part<ClickLabel>(*form, "Label1"), "1000");
  EXPECT_FALSE(Rebuilt());
  dialogs.QueueCancel();  // Cancel returns the caption itself
  ClickWidget(Part<ClickLabel>(*form, "Label1"));
  EXPECT_FALSE(Rebuilt());
  Type(Part<ClickLabel>(*form, "Label1"), "01000");
  EXPECT_EQ(Caption(), "01000");
  EXPECT_TRUE(Rebuilt());
  EXPECT_TRUE(HoldsSineOf(1000));
  EXPECT_TRUE(dialogs.messages.empty());
}

TEST_F(FrequencyTest, RangeEndsAreAcceptedAndWrongEntriesChangeNothing) {
  Type(Part<ClickLabel>(*form, "Label1"), "20");
  EXPECT_EQ(Caption(), "20");
  Type(Part<ClickLabel>(*form, "Label1"), "20000");
  EXPECT_EQ(Caption(), "20000");
  EXPECT_TRUE(dialogs.messages.empty());

  MarkImage();
  const int slider = Slider();
  // Wrong in form: a trailing space, nothing, an exponent, a "$" without digits. Wrong in range:
  // -5, 19 and 20001, the last two just outside the ends.
  for (const QString typed : {"1000 ", "", "-5", "19", "20001", "1e3", "$"}) {
    // Cleared on each pass, so the check below demands exactly one message for each wrong entry.
    dialogs.messages.clear();
    Type(Part<ClickLabel>(*form, "Label1"), typed);
    EXPECT_THAT(dialogs.messages, ElementsAre("Nem megfelelő érték: " + typed));
    EXPECT_EQ(Caption(), "20000");
    EXPECT_EQ(Slider(), slider);
    EXPECT_FALSE(Rebuilt());
  }
}

TEST_F(FrequencyTest, NewLowerEndAboveTheFrequencyPullsItUp) {
  Type(Part<ClickLabel>(*form, "StaticText1"), "1500");
  EXPECT_EQ(Caption(), "1500");
  // The frequency now equals the lower end, which is position 0 by definition of the scale.
  EXPECT_EQ(Slider(), 0);
  EXPECT_TRUE(HoldsSineOf(1500));

  Type(Part<ClickLabel>(*form, "Label1"), "2000");
  MarkImage();
  Type(Part<ClickLabel>(*form, "StaticText1"), "2000");
  EXPECT_EQ(Caption(), "2000");
  // The frequency already equals the new lower end; only the slider moves, because the same
  // frequency has another place in the new range.
  EXPECT_EQ(Slider(), 0);
  EXPECT_FALSE(Rebuilt()) << "the frequency did not change";
}

TEST_F(FrequencyTest, UpperEndBoundsAndTheFrequencyPulledDown) {
  // The upper end may be 24000 at most and must lie above the lower end, so "20", equal to it, is
  // refused.
  for (const QString wrong : {"24001", "20", "0", ""}) {
    dialogs.messages.clear();
    Type(Part<ClickLabel>(*form, "StaticText2"), wrong);
    EXPECT_THAT(dialogs.messages, ElementsAre("Nem megfelelő érték: " + wrong));
    EXPECT_EQ(form->sinePage().FreqMax(), 20000);
  }
  Type(Part<ClickLabel>(*form, "StaticText2"), "24000");
  EXPECT_EQ(form->sinePage().FreqMax(), 24000);
  EXPECT_EQ(Part<ClickLabel>(*form, "StaticText2")->text(), "fmax=24000 Hz");
  EXPECT_EQ(dialogs.inputs.back().prompt, "Végső frekvencia (Hz):");

  Type(Part<ClickLabel>(*form, "StaticText2"), "500");
  EXPECT_EQ(Caption(), "500");
  EXPECT_EQ(Slider(), 1000);
  EXPECT_TRUE(HoldsSineOf(500));

  MarkImage();
  Type(Part<ClickLabel>(*form, "StaticText2"), "5000");  // widening leaves the frequency, moves the slider
  EXPECT_EQ(Caption(), "500");
  // 500 Hz was the top position in the old range; the scale's own function gives its place in the
  // wider one.
  EXPECT_EQ(Slider(), FrequencyToSlider(500, 20, 5000));
  EXPECT_FALSE(Rebuilt());
}

TEST_F(FrequencyTest, RangeOneToTwoSplitsTheSliderAt585) {
  // The lower end goes first: an upper end of 2 would be refused while the lower end is still 20.
  // The second entry then pulls the frequency from 1000 down to 2.
  Type(Part<ClickLabel>(*form, "StaticText1"), "1");
  Type(Part<ClickLabel>(*form, "StaticText2"), "2");
  EXPECT_EQ(Caption(), "2");
  // Position 584 gives 2^0.584 = 1.499, rounded to 1; position 585 gives 2^0.585 = 1.50004,
  // rounded to 2.
  Part<ScrollBar>(*form, "ScrollBar1")->setValue(584);
  EXPECT_EQ(Caption(), "1");
  Part<ScrollBar>(*form, "ScrollBar1")->setValue(585);
  EXPECT_EQ(Caption(), "2");
  EXPECT_TRUE(HoldsSineOf(2));
}

// The same entry through the real input and message boxes.
class RealDialogsFrequencyTest : public ::testing::Test {
protected:
  void SetUp() override {
    form = std::make_unique<MainWindow>(player, QtDialogs());
    form->show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
  }
  RecordingPlayer player;
  // Declared after the player, so it is destroyed first: the window was built on that player.
  std::unique_ptr<MainWindow> form;
};

TEST_F(RealDialogsFrequencyTest, TypedEntryThroughTheInputBox) {
  ModalAnswerer answerer;
  answerer.TypeAndOk("440");
  QTest::mouseClick(Part<ClickLabel>(*form, "Label1"), Qt::LeftButton);
  ASSERT_EQ(answerer.Seen().size(), 1u);
  const SeenDialog& box = answerer.Seen()[0];
  EXPECT_EQ(box.title, "Beállítás");
  EXPECT_EQ(box.text, "Új frekvencia (Hz):");
  // The text found when the box opened, before "440" was typed. It is selected whole, so typing
  // replaces it.
  EXPECT_EQ(box.fieldText, "1000");
  EXPECT_EQ(box.selectedText, "1000");
  EXPECT_EQ(box.maxLength, 255);
  EXPECT_EQ(Part<ClickLabel>(*form, "Label1")->text(), "440");
  EXPECT_EQ(Part<ScrollBar>(*form, "ScrollBar1")->value(), 447);
}

TEST_F(RealDialogsFrequencyTest, RefusedEntryShowsTheMessageBox) {
  ModalAnswerer answerer;
  // Two answers in the order the boxes appear: the input box takes "12a", then the message box
  // about it is closed.
  answerer.TypeAndOk("12a").PressOk();
  QTest::mouseClick(Part<ClickLabel>(*form, "StaticText1"), Qt::LeftButton);
  ASSERT_EQ(answerer.Seen().size(), 2u);
  EXPECT_EQ(answerer.Seen()[1].title, "Kvintala");
  EXPECT_EQ(answerer.Seen()[1].text, "Nem megfelelő érték: 12a");
  EXPECT_THAT(answerer.Seen()[1].buttons, ElementsAre("OK"));
  // A refused entry leaves the lower end where it was.
  EXPECT_EQ(form->sinePage().FreqMin(), 20);
}

}  // namespace
