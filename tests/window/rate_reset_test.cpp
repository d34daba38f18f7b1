// SPDX-License-Identifier: GPL-3.0-or-later
// The sample-rate items, the reset (Ctrl+D) and "Mindíg Fölül" through the real
// window.  Rebuilds are counted through the player: while the speaker is down,
// every rebuild stops the loop and starts it again with the new image.
#include <QAction>
#include <QMenu>
#include <QCheckBox>
#include <QLabel>
#include <QToolButton>
#include <QWindow>

#include <gmock/gmock.h>

#include "info/output_window.h"
#include "widgets/scroll_bar.h"
#include "synth/core/impulse.h"
#include "synth/core/noise.h"
#include "synth/core/sine.h"
#include "synth/core/square.h"
#include "tests/window/window_fixture.h"

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;

namespace {

// Fills 96000 samples, the length of the noise page's loop (192000 bytes at two bytes a sample),
// and keeps the first eight to compare with the `head` of a recorded play call.
std::vector<std::int16_t> WhiteNoiseHead() {
  std::vector<std::int16_t> noise(96000);
  synth::FillWhiteNoise(noise);
  return {noise.begin(), noise.begin() + 8};
}

// Steps shared by the tests below. They act through the form's own controls and read the outcome
// from the recorded calls in `player`, so a test clears those calls after its preparation and
// before the step it checks.
class RateResetTest : public WindowTest {
protected:
  // Enters the high end first: a low end such as 30000 would otherwise be typed while the high end
  // is still 20000. Each answer is queued before the click that asks for it.
  void TypeRange(const QString& low, const QString& high) {
    dialogs.QueueOk(high);
    ClickWidget(Part<ClickLabel>(*form, "StaticText2"));
    dialogs.QueueOk(low);
    ClickWidget(Part<ClickLabel>(*form, "StaticText1"));
  }
  void TypeFrequency(const QString& frequency) {
    dialogs.QueueOk(frequency);
    ClickWidget(Part<ClickLabel>(*form, "Label1"));
  }
  void Reset() { Key(Qt::Key_D, Qt::ControlModifier); }
  // Starts the loop and forgets the calls so far.
  void StartLooping() {
    // The speaker button is a toggle, so this helper needs a stopped loop. A failed ASSERT leaves
    // only this helper, not the calling test.
    ClickSpeaker();
    ASSERT_TRUE(form->isLooping());
    player.Clear();
  }
  // Lowest rate first. RateMarks keeps this order, so {false, true, false} means that 48000 Hz is
  // ticked.
  std::vector<QAction*> RateItems() const { return {Part<QAction>(*form, "N44100Hz1"), Part<QAction>(*form, "N48000Hz1"), Part<QAction>(*form, "N96000Hz1")}; }
  std::vector<bool> RateMarks() const {
    std::vector<bool> marks;
    for (QAction* item : RateItems()) marks.push_back(item->isChecked());
    return marks;
  }
  // The data lengths of the images the loop restarted with: one per rebuild.
  std::vector<std::uint32_t> Rebuilds() const {
    std::vector<std::uint32_t> lengths;
    for (const auto& call : player.calls)
      if (call.play) lengths.push_back(call.dataLength);
    return lengths;
  }
  // Bytes 24 and 28 of a WAV header hold the sample rate and the bytes per second. With one
  // channel of 16-bit samples the second is twice the first: 96000 Hz gives 192000.
  std::uint32_t HeaderRate() const { return Image().Read32(24); }
  std::uint32_t HeaderByteRate() const { return Image().Read32(28); }
};

// Runs on the sine page, whose loop lasts one second, so its data length follows the rate: 44100
// samples make 88200 bytes. The range stays at 20 to 20000 Hz throughout, as even the lowest rate
// has its half, 22050, above that.
TEST_F(RateResetTest, EachRateItemMarksItselfWritesTheHeaderAndRebuilds) {
  struct Case {
    QAction* item;
    std::int32_t rate;
    std::vector<bool> marks;
  };
  StartLooping();
  for (const auto& [item, rate, marks] :
       {Case{Part<QAction>(*form, "N96000Hz1"), 96000, {false, false, true}},
        Case{Part<QAction>(*form, "N44100Hz1"), 44100, {true, false, false}},
        Case{Part<QAction>(*form, "N44100Hz1"), 44100, {true, false, false}},
        Case{Part<QAction>(*form, "N48000Hz1"), 48000, {false, true, false}}}) {
    // Cleared in every round, so that "play" below stands for this trigger alone, also when 44100
    // Hz is chosen twice in a row.
    player.Clear();
    item->trigger();
    EXPECT_EQ(form->sampleRate(), rate);
    EXPECT_EQ(RateMarks(), marks) << rate;
    EXPECT_EQ(HeaderRate(), std::uint32_t(rate));
    EXPECT_EQ(HeaderByteRate(), std::uint32_t(2 * rate));
    // The same rate again still rebuilds and restarts.
    EXPECT_EQ(player.Sequence(), "play") << rate;
    EXPECT_EQ(player.calls.back().dataLength, std::uint32_t(2 * rate));
    EXPECT_EQ(form->sinePage().FreqMin(), 20);
    EXPECT_EQ(form->sinePage().FreqMax(), 20000);
  }
}

TEST_F(RateResetTest, ALowerRatePullsTheRangeDownButNotTheSlider) {
  // The rate goes up first to make room for a high end of 48000 Hz, which is half of 96000.
  Part<QAction>(*form, "N96000Hz1")->trigger();
  TypeRange("20", "48000");
  TypeFrequency("30000");
  // Read after the frequency is typed, so the later comparison covers the rate change only. The
  // label drops from 30000 to 22050 while the slider keeps its position, so the two need not agree
  // afterwards.
  const int slider = Part<ScrollBar>(*form, "ScrollBar1")->value();

  Part<QAction>(*form, "N44100Hz1")->trigger();
  EXPECT_EQ(form->sinePage().FreqMax(), 22050);
  EXPECT_EQ(Part<ClickLabel>(*form, "StaticText2")->text(), "fmax=22050 Hz");
  EXPECT_EQ(form->sinePage().FreqMin(), 20);
  EXPECT_EQ(Part<ClickLabel>(*form, "StaticText1")->text(), "fmin=20 Hz");
  EXPECT_EQ(Part<ClickLabel>(*form, "Label1")->text(), "22050");
  EXPECT_EQ(Part<ScrollBar>(*form, "ScrollBar1")->value(), slider);
  EXPECT_EQ(DataLength(), 88200u);
  std::vector<std::int16_t> expected(44100);
  synth::FillSine(expected, 22050, 44100);
  EXPECT_EQ(Samples(44100), expected);
}

// At 48000 Hz the limit is 24000, so the high end falls from 48000 to 24000. The low end, 30000,
// would then lie above it and goes to one below, 23999. The frequency of 40000 is cut to 24000.
TEST_F(RateResetTest, ARangeAboveHalfTheRateKeepsOneHertzAndNeverWidensAgain) {
  Part<QAction>(*form, "N96000Hz1")->trigger();
  TypeRange("30000", "48000");
  TypeFrequency("40000");

  Part<QAction>(*form, "N48000Hz1")->trigger();
  EXPECT_EQ(form->sinePage().FreqMax(), 24000);
  EXPECT_EQ(form->sinePage().FreqMin(), 23999);
  EXPECT_EQ(Part<ClickLabel>(*form, "StaticText1")->text(), "fmin=23999 Hz");
  EXPECT_EQ(Part<ClickLabel>(*form, "StaticText2")->text(), "fmax=24000 Hz");
  EXPECT_EQ(Part<ClickLabel>(*form, "Label1")->text(), "24000");

  // Going back to the higher rate must not bring the typed 30000 and 48000 back: the cut values
  // are the only ones kept.
  Part<QAction>(*form, "N96000Hz1")->trigger();
  EXPECT_EQ(form->sinePage().FreqMin(), 23999);
  EXPECT_EQ(form->sinePage().FreqMax(), 24000);
}

// The limit itself is allowed: 22050 is exactly half of 44100, so neither the range end nor the
// frequency may move. A check that cut values equal to the limit would fail here.
TEST_F(RateResetTest, ARangeEndAtHalfTheNewRateStaysAndSoDoesItsFrequency) {
  TypeRange("20", "22050");
  TypeFrequency("22050");
  Part<QAction>(*form, "N44100Hz1")->trigger();
  EXPECT_EQ(form->sinePage().FreqMax(), 22050);
  EXPECT_EQ(Part<ClickLabel>(*form, "Label1")->text(), "22050");
  EXPECT_EQ(Part<ClickLabel>(*form, "StaticText2")->text(), "fmax=22050 Hz");
}

// A rebuild hands the new loop over once, and says nothing of its samples
// before: the player would crossfade into them in place first.  Only a new
// frequency on the same loop is a rewrite in place.
TEST_F(RateResetTest, ARebuildHandsTheLoopOverOnceAndOnlyAFrequencyStepRewritesInPlace) {
  StartLooping();
  // Starts with 1 because page 0 is already showing and a click on it would change nothing. Ends
  // with 0 so that the sine page's slider is in view for the key press below.
  for (int page : {1, 2, 3, 4, 0}) {
    player.Clear();
    player.rewrites = 0;
    ClickTab(page);
    EXPECT_EQ(player.Sequence(), "play") << "page " << page;
    EXPECT_EQ(player.rewrites, 0) << "page " << page;
  }
  player.Clear();
  // One step of the slider changes the frequency but not the loop's length, so the player gets one
  // rewrite and no play call.
  QTest::keyClick(Part<ScrollBar>(*form, "ScrollBar1"), Qt::Key_Right);
  EXPECT_EQ(player.Sequence(), "");
  EXPECT_EQ(player.rewrites, 1);
}

// With every control at its default, the reset changes no value and so sets off no handler; the
// single play is the rebuild the reset itself makes last. Compare the noise page test below, where
// a changed radio button adds a play before it.
TEST_F(RateResetTest, ResetFromTheStartValuesRebuildsOnlyAtTheEnd) {
  for (int page = 0; page < 5; ++page) {
    ClickTab(page);
    // Only on the first round: the loop runs on through the later pages, and a second click would
    // stop it.
    if (page == 0) StartLooping();
    player.Clear();
    Reset();
    EXPECT_EQ(player.Sequence(), "play") << "page " << page;
    EXPECT_EQ(Part<QTabWidget>(*form, "PageControl1")->currentIndex(), page);
    EXPECT_TRUE(form->isLooping());
  }
}

// The menu's shortcut works whichever control has the focus, the line edits
// included.
TEST_F(RateResetTest, CtrlDResetsWhicheverControlHasTheFocus) {
  struct Focus {
    int page;
    QWidget* widget;
  };
  for (const auto& [page, widget] : {Focus{0, Part<ScrollBar>(*form, "ScrollBar1")}, Focus{1, Part<RadioButton>(*form, "RadioButton2")},
                                     Focus{2, Part<Edit>(*form, "Edit1")}, Focus{2, Part<Edit>(*form, "Edit2")},
                                     Focus{4, Part<SpinEdit>(*form, "SpinEdit1")}, Focus{4, Part<ScrollBar>(*form, "ScrollBar2")}}) {
    ClickTab(page);
    // Gives the reset something visible to undo: the return to 48000 Hz proves that the shortcut
    // arrived, whichever widget had the focus.
    Part<QAction>(*form, "N96000Hz1")->trigger();
    // The widget's page has to be showing by now, as a hidden widget cannot hold the focus.
    widget->setFocus();
    ASSERT_TRUE(widget->hasFocus()) << widget->objectName().toStdString();
    Reset();
    EXPECT_EQ(form->sampleRate(), 48000) << widget->objectName().toStdString();
  }
  EXPECT_EQ(Part<Edit>(*form, "Edit1")->text(), "60");
  EXPECT_EQ(Part<Edit>(*form, "Edit2")->text(), "7000");
}

TEST_F(RateResetTest, ResetOnTheNoisePageRebuildsWhiteNoiseAtTheOldRateFirst) {
  ClickTab(1);
  ClickWidget(Part<RadioButton>(*form, "RadioButton2"));
  Part<QAction>(*form, "N96000Hz1")->trigger();
  // Started only after the noise kind and the rate are set, so that the two recorded plays both
  // come from the reset.
  StartLooping();

  Reset();
  // An ASSERT, because the next lines index the first two calls. The reset checks RadioButton1
  // while the rate is still 96000 Hz, which causes the first play; the second follows once the
  // rate is 48000 Hz.
  ASSERT_EQ(player.Sequence(), "play play");
  const auto& whiteFirst = player.calls[0];
  const auto& atNewRate = player.calls[1];
  EXPECT_EQ(whiteFirst.sampleRate, 96000u);
  EXPECT_EQ(whiteFirst.dataLength, 192000u);
  EXPECT_EQ(whiteFirst.head, WhiteNoiseHead());
  EXPECT_EQ(atNewRate.sampleRate, 48000u);
  // The same length as before the rate change: the noise loop has a fixed number of samples,
  // unlike the sine loop.
  EXPECT_EQ(atNewRate.dataLength, 192000u);
  EXPECT_EQ(atNewRate.head, WhiteNoiseHead());
  EXPECT_TRUE(Part<RadioButton>(*form, "RadioButton1")->isChecked());
  EXPECT_FALSE(Part<RadioButton>(*form, "RadioButton2")->isChecked());
  EXPECT_EQ(RateMarks(), (std::vector<bool>{false, true, false}));
}

// The square's half-periods: a spin edit rebuilds only when its text changes,
// the first carries the second along while "Együtt" is ticked, and ticking it
// rebuilds nothing.
struct SquareCase {
  const char* name;
  int page;
  bool tied;
  int positive;
  int negative;
  // Expected data lengths in bytes, in order. On the square page a loop is one period of positive
  // plus negative samples, two bytes each: 100 and 50 give 300, 100 and 100 give 400.
  std::vector<std::uint32_t> rebuilds;
};

class ResetSquare : public RateResetTest, public ::testing::WithParamInterface<SquareCase> {};

TEST_P(ResetSquare, RebuildsAsTheSpinEditsAndTheTieChange) {
  const SquareCase& c = GetParam();
  ClickTab(4);
  if (!c.tied) ClickWidget(Part<QCheckBox>(*form, "CheckBox1"));
  ASSERT_EQ(Part<QCheckBox>(*form, "CheckBox1")->isChecked(), c.tied);
  // The order matters: while tied, setting the first also sets the second. The second is therefore
  // written last, and the ASSERT confirms that it holds the case's value.
  Part<SpinEdit>(*form, "SpinEdit1")->SetValue(c.positive);
  Part<SpinEdit>(*form, "SpinEdit2")->SetValue(c.negative);
  ASSERT_EQ(Part<SpinEdit>(*form, "SpinEdit2")->Value(), c.negative);
  // The page is chosen after the values, and the loop started last, so none of the rebuilds made
  // by this preparation are counted.
  ClickTab(c.page);
  StartLooping();

  Reset();
  EXPECT_EQ(Rebuilds(), c.rebuilds);
  // Rebuilds() skips calls that are not plays; equal counts show that there were none.
  EXPECT_EQ(player.calls.size(), c.rebuilds.size()) << player.Sequence();
  EXPECT_EQ(Part<SpinEdit>(*form, "SpinEdit1")->Value(), 100);
  EXPECT_EQ(Part<SpinEdit>(*form, "SpinEdit2")->Value(), 100);
  EXPECT_TRUE(Part<QCheckBox>(*form, "CheckBox1")->isChecked());
  EXPECT_FALSE(Part<SpinEdit>(*form, "SpinEdit2")->isEnabled());
}

// Untied at 300 and 50, the first goes to 100 (150 samples, 300 bytes), then the second (200
// samples, 400 bytes), then comes the closing rebuild, again 400. A value already at 100 adds
// nothing, so 100 and 250 give two rebuilds and 100 and 100 just the closing one. On the sine page
// each rebuild is 48000 samples, 96000 bytes.
INSTANTIATE_TEST_SUITE_P(
    HalfPeriods, ResetSquare,
    ::testing::Values(
        // The first's handler sets the second, whose handler rebuilds too.
        SquareCase{"TiedAt300", 4, true, 300, 300, {400, 400, 400}},
        SquareCase{"Untied300And50", 4, false, 300, 50, {300, 400, 400}},
        SquareCase{"UntiedFirstAt100", 4, false, 100, 250, {400, 400}},
        SquareCase{"UntiedAt100", 4, false, 100, 100, {400}},
        // A rebuild serves the active page, whatever control asked for it.
        SquareCase{"Untied300And50OnTheSinePage", 0, false, 300, 50, {96000, 96000, 96000}}),
    [](const auto& test) { return std::string(test.param.name); });

TEST_F(RateResetTest, ResetRestoresEverySignalSettingAndLeavesTheRest) {
  // Everything up to the tab click moves a setting off its default, so that a setting the reset
  // forgets shows up below. Staying on top, the page and the running loop are changed too, but
  // must survive.
  Part<QAction>(*form, "N96000Hz1")->trigger();
  TypeRange("100", "30000");
  TypeFrequency("12000");
  Key(Qt::Key_Home);
  Part<Edit>(*form, "Edit1")->setText("123");
  Part<Edit>(*form, "Edit2")->setText("456");
  Part<QLabel>(*form, "Label6")->setText("7:1");
  Part<UpDown>(*form, "UpDown1")->SetPosition(7);
  Part<RadioButton>(*form, "RadioButton3")->setChecked(true);
  Part<RadioButton>(*form, "RadioButton5")->setChecked(true);
  Part<QAction>(*form, "MindgFll1")->trigger();
  ClickTab(3);
  ClickSpeaker();

  Reset();
  EXPECT_EQ(Part<ClickLabel>(*form, "Label1")->text(), "1000") << "the slider's handler stays out of it";
  EXPECT_EQ(form->sinePage().FreqMin(), 20);
  EXPECT_EQ(form->sinePage().FreqMax(), 20000);
  EXPECT_EQ(Part<ClickLabel>(*form, "StaticText1")->text(), "fmin=20 Hz");
  EXPECT_EQ(Part<ClickLabel>(*form, "StaticText2")->text(), "fmax=20000 Hz");
  EXPECT_EQ(Part<ScrollBar>(*form, "ScrollBar1")->value(), 566);
  EXPECT_FALSE(form->sinePage().SliderSync());
  EXPECT_TRUE(Part<RadioButton>(*form, "RadioButton1")->isChecked());
  EXPECT_TRUE(Part<RadioButton>(*form, "RadioButton4")->isChecked());
  EXPECT_EQ(Part<Edit>(*form, "Edit1")->text(), "60");
  EXPECT_EQ(Part<Edit>(*form, "Edit2")->text(), "7000");
  EXPECT_EQ(Part<QLabel>(*form, "Label6")->text(), "4:1");
  EXPECT_EQ(Part<UpDown>(*form, "UpDown1")->Position(), 4);
  EXPECT_EQ(form->sampleRate(), 48000);
  EXPECT_EQ(HeaderRate(), 48000u);
  EXPECT_EQ(HeaderByteRate(), 96000u);
  EXPECT_EQ(RateMarks(), (std::vector<bool>{false, true, false}));
  // The impulse loop is half a second, 24000 samples at 48000 Hz, so this also shows that the last
  // rebuild used the restored rate and not 96000 Hz.
  std::vector<std::int16_t> impulse(24000);
  synth::FillImpulse(impulse, 32767, 48000);
  EXPECT_EQ(Samples(24000), impulse);

  EXPECT_EQ(Part<QTabWidget>(*form, "PageControl1")->currentIndex(), 3);
  EXPECT_TRUE(form->isLooping());
  EXPECT_TRUE(Part<QAction>(*form, "MindgFll1")->isChecked());
  EXPECT_TRUE(form->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
}

TEST_F(RateResetTest, StayOnTopTogglesMarkAndFlagInPlaceWithoutTouchingPlayback) {
  StartLooping();
  // Changing flags through QWidget::setWindowFlags hides a window and may create it anew. The same
  // id, the same geometry and a window still visible after each toggle rule that out.
  const WId id = form->winId();
  const QRect geometry = form->geometry();
  const Qt::WindowFlags flags = form->windowFlags();
  EXPECT_FALSE(Part<QAction>(*form, "MindgFll1")->isChecked());
  EXPECT_TRUE(Part<QAction>(*form, "MindgFll1")->isCheckable());

  for (bool on : {true, false}) {
    Part<QAction>(*form, "MindgFll1")->trigger();
    EXPECT_EQ(Part<QAction>(*form, "MindgFll1")->isChecked(), on);
    EXPECT_EQ(form->windowFlags().testFlag(Qt::WindowStaysOnTopHint), on);
    // The widget and its native window each keep their own flags, so both are checked.
    EXPECT_EQ(form->windowHandle()->flags().testFlag(Qt::WindowStaysOnTopHint), on);
    EXPECT_EQ(form->winId(), id);
    EXPECT_EQ(form->geometry(), geometry);
    EXPECT_TRUE(form->isVisible());
  }
  EXPECT_EQ(form->windowFlags(), flags);
  EXPECT_TRUE(player.calls.empty()) << player.Sequence();
  EXPECT_TRUE(form->isLooping());
}

// Needs a window of its own, since the fixture's already has a native one. Here the toggle comes
// before show(), when there is no window handle to set, and the flag has to be carried over on
// creation. The player and the dialogs are declared first so that they outlive the window.
TEST_F(RateResetTest, StayOnTopSetBeforeTheWindowIsCreatedReachesIt) {
  RecordingPlayer silent;
  FakeDialogs noDialogs;
  MainWindow fresh(silent, noDialogs);
  fresh.ToggleStayOnTop();
  fresh.show();
  ASSERT_NE(fresh.windowHandle(), nullptr);
  EXPECT_TRUE(fresh.windowHandle()->flags().testFlag(Qt::WindowStaysOnTopHint));
  EXPECT_TRUE(Part<QAction>(fresh, "MindgFll1")->isChecked());
}

}  // namespace

// The "Csatorna" submenu after the rate submenu: radio items, both channels
// at start; a choice goes to the player at once without a rebuild, and the
// reset leaves it alone.
TEST_F(RateResetTest, ChannelChoiceGoesToThePlayerAndOutlivesTheReset) {
  const QList<QAction*> settings = Part<QMenu>(*form, "Belltsok1")->actions();
  const auto rate = settings.indexOf(Part<QMenu>(*form, "Mintavtelifrekvencia1")->menuAction());
  // Both bounds are checked before `settings[rate + 1]` is read: indexOf gives -1 for a missing
  // submenu, and the rate submenu could be the last entry.
  ASSERT_GE(rate, 0);
  ASSERT_LT(rate + 1, settings.size());
  EXPECT_EQ(settings[rate + 1], Part<QMenu>(*form, "Csatorna1")->menuAction());
  EXPECT_EQ(Part<QMenu>(*form, "Csatorna1")->title(), "Csatorna");
  const std::vector<QAction*> items{Part<QAction>(*form, "Mindktcsatorna1"), Part<QAction>(*form, "Balcsatorna1"), Part<QAction>(*form, "Jobbcsatorna1")};
  const auto marks = [&] {
    std::vector<bool> m;
    for (QAction* item : items) m.push_back(item->isChecked());
    return m;
  };
  EXPECT_EQ(items[0]->text(), "Mindkét csatorna");
  EXPECT_EQ(items[1]->text(), "Bal csatorna");
  EXPECT_EQ(items[2]->text(), "Jobb csatorna");
  EXPECT_EQ(marks(), (std::vector<bool>{true, false, false}));

  StartLooping();
  // The output window stays open during the choices below, so its text must follow each one
  // without being reopened.
  Part<QAction>(*form, "Hangkimenet1")->trigger();
  auto* output = form->findChild<OutputWindow*>();
  ASSERT_NE(output, nullptr);
  EXPECT_EQ(output->Channel->text(), "mindkét csatorna (egycsatornás hangfolyam)");
  // Visits each channel setting and ends on Left, which is not the start value. Otherwise the
  // reset at the end could put the default back unnoticed.
  const struct {
    QAction* item;
    OutputChannels channels;
    std::vector<bool> marks;
    QString shown;  // in the sound-output window
  } choices[] = {{Part<QAction>(*form, "Jobbcsatorna1"), OutputChannels::Right, {false, false, true}, "jobb csatorna (a bal néma)"},
                 {Part<QAction>(*form, "Balcsatorna1"), OutputChannels::Left, {false, true, false}, "bal csatorna (a jobb néma)"},
                 {Part<QAction>(*form, "Mindktcsatorna1"), OutputChannels::Both, {true, false, false},
                  "mindkét csatorna (egycsatornás hangfolyam)"},
                 {Part<QAction>(*form, "Balcsatorna1"), OutputChannels::Left, {false, true, false}, "bal csatorna (a jobb néma)"}};
  for (const auto& c : choices) {
    c.item->trigger();
    EXPECT_EQ(player.channels, c.channels) << c.item->text().toStdString();
    EXPECT_EQ(marks(), c.marks) << c.item->text().toStdString();
    EXPECT_EQ(output->Channel->text(), c.shown);
  }
  output->close();
  // StartLooping cleared the calls, so an empty sequence covers all four choices made while the
  // loop was running.
  EXPECT_EQ(player.Sequence(), "") << "no rebuild, no restart";
  Reset();
  EXPECT_EQ(marks(), (std::vector<bool>{false, true, false}));
  EXPECT_EQ(player.channels, OutputChannels::Left);
}
