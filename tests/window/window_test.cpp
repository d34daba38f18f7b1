// SPDX-License-Identifier: GPL-3.0-or-later
// The main window: start-up, the speaker, page changes and the signal pages.
#include <QAction>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMenu>
#include <QMenuBar>
#include <QToolButton>

#include <gmock/gmock.h>

#include <clocale>
#include <string>

#include "widgets/click_label.h"
#include "widgets/edit.h"
#include "widgets/radio_button.h"
#include "widgets/scroll_bar.h"
#include "widgets/spin_edit.h"
#include "widgets/up_down.h"
#include "synth/core/dual_sine.h"
#include "synth/core/impulse.h"
#include "synth/core/noise.h"
#include "synth/core/sine.h"
#include "synth/core/square.h"
#include "tests/window/window_fixture.h"
#include "tests/support/find_part.h"

using ::testing::ElementsAre;

namespace {

// Runs the fill function on a fresh vector of n zeroed samples, which converts to the span it
// expects. Tests compare the image with the result, so the arguments given to the synth function
// must be the ones the window should have used. For noise the comparison holds only if the
// generator yields the same samples at each run.
std::vector<std::int16_t> Expected(std::size_t n, const std::function<void(std::span<std::int16_t>)>& fill) {
  std::vector<std::int16_t> v(n);
  fill(v);
  return v;
}

// Eight samples, as many as RecordingPlayer::PlayLoop keeps in Call::head, so the two compare
// directly. The vector must hold at least eight; the shortest page in these tests has 200.
std::vector<std::int16_t> Head(const std::vector<std::int16_t>& v) {
  return {v.begin(), v.begin() + 8};
}

TEST_F(WindowTest, StartsSilentWithTheSineOf1000HzAndTheFocusOnTheSlider) {
  // The 44 bytes before the samples must equal the template byte for byte, the two length fields
  // checked next included.
  for (std::size_t i = 0; i < 44; ++i) EXPECT_EQ(Image().Data()[i], WavHeaderTemplate[i]) << i;
  // One second: 48000 samples of two bytes. The field at offset 4 adds 36, the 44 header bytes
  // less the first 8, which it does not count.
  EXPECT_EQ(DataLength(), 96000u);
  EXPECT_EQ(Image().Read32(4), 96036u);
  // At 48000 Hz a 1000 Hz period takes 48 samples, 7.5 degrees apart: sample 4 stands at 30
  // degrees and is half of full scale, 16384.
  EXPECT_THAT(Samples(8), ElementsAre(0, 4277, 8481, 12539, 16384, 19947, 23170, 25996));
  EXPECT_EQ(Samples(48000), Expected(48000, [](auto s) { synth::FillSine(s, 1000, 48000); }));

  // Building the first signal must not reach the player at all, not even with a Stop.
  EXPECT_TRUE(player.calls.empty());
  EXPECT_FALSE(Part<QToolButton>(*form, "ToolButton1")->isChecked());
  EXPECT_EQ(Part<QToolButton>(*form, "ToolButton1")->property("ImageIndex").toInt(), 0);
  EXPECT_EQ(QApplication::focusWidget(), Part<ScrollBar>(*form, "ScrollBar1"));
  EXPECT_EQ(Part<QTabWidget>(*form, "PageControl1")->currentWidget(), Part<QWidget>(*form, "TabSheet1"));
  EXPECT_EQ(form->windowTitle(), "Kvintala");
  EXPECT_EQ(form->sampleRate(), 48000);
  EXPECT_EQ(form->sinePage().FreqMin(), 20);
  EXPECT_EQ(form->sinePage().FreqMax(), 20000);
  EXPECT_EQ(Part<ScrollBar>(*form, "ScrollBar1")->value(), 566);
  EXPECT_EQ(Part<ClickLabel>(*form, "Label1")->text(), "1000");
  // The caption is broken into lines, so the line breaks are removed and the letters alone
  // compared.
  EXPECT_EQ(Part<QLabel>(*form, "Label7")->text().remove('\n'), "Hangerő");
}

TEST_F(WindowTest, WindowIsAFixedDialogLikeFormWithItsDesignedControls) {
  EXPECT_EQ(form->centralWidget()->size(), QSize(342, 154));
  EXPECT_EQ(form->minimumSize(), form->maximumSize()) << "no resizing";
  EXPECT_FALSE(form->windowFlags() & Qt::WindowMaximizeButtonHint);
  EXPECT_TRUE(form->windowFlags() & Qt::WindowMinimizeButtonHint);

  struct Placed {
    QWidget* widget;
    QRect geometry;
  };
  // geometry() counts from a control's own parent, so controls with different parents do not share
  // an origin, and moving a parent leaves these numbers as they are.
  for (const auto& [w, g] : {Placed{Part<QTabWidget>(*form, "PageControl1"), {0, 12, 309, 142}},
                             Placed{Part<ScrollBar>(*form, "ScrollBar2"), {326, 4, 16, 117}},
                             Placed{Part<ClickLabel>(*form, "Label1"), {71, 12, 97, 32}},
                             Placed{Part<ClickLabel>(*form, "StaticText2"), {198, 76, 97, 17}},
                             Placed{Part<SpinEdit>(*form, "SpinEdit2"), {144, 48, 57, 22}},
                             Placed{Part<UpDown>(*form, "UpDown1"), {152, 76, 17, 25}}})
    EXPECT_EQ(w->geometry(), g) << w->objectName().toStdString();

  const QStringList tabs = {"Szinusz", "Zaj", "Dual szinusz", "Impulzus", "Négyszög"};
  for (int i = 0; i < tabs.size(); ++i) EXPECT_EQ(Part<QTabWidget>(*form, "PageControl1")->tabText(i), tabs[i]);
  EXPECT_EQ(Part<QAction>(*form, "Alaphelyzet1")->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_D));
  EXPECT_EQ(Part<QAction>(*form, "Kilps1")->shortcut(), QKeySequence(Qt::ALT | Qt::Key_F4));
  EXPECT_TRUE(Part<QAction>(*form, "N48000Hz1")->isChecked());
  EXPECT_FALSE(Part<QAction>(*form, "N44100Hz1")->isChecked());
  EXPECT_EQ(Part<ClickLabel>(*form, "Label1")->font().family(), "Courier New");
  EXPECT_EQ(Part<ClickLabel>(*form, "Label1")->font().pixelSize(), 32);
  EXPECT_EQ(form->font().family(), "MS Sans Serif");
  // The second half period starts disabled because it is tied to the first;
  // UntiedHalvesGiveAnotherDutyCycle unties them.
  EXPECT_TRUE(Part<SpinEdit>(*form, "SpinEdit1")->isEnabled());
  EXPECT_FALSE(Part<SpinEdit>(*form, "SpinEdit2")->isEnabled());
  EXPECT_EQ(Part<Edit>(*form, "Edit1")->text(), "60");
  EXPECT_EQ(Part<Edit>(*form, "Edit2")->maxLength(), 5);
}

TEST_F(WindowTest, SpeakerStartsAndStopsTheLoopOfTheImageAsItIs) {
  ClickSpeaker();
  EXPECT_TRUE(form->isLooping());
  EXPECT_EQ(Part<QToolButton>(*form, "ToolButton1")->property("ImageIndex").toInt(), 1);
  // An ASSERT, since the next lines index calls[0] and must not run on an empty list.
  ASSERT_EQ(player.Sequence(), "play");
  EXPECT_EQ(player.calls[0].dataLength, 96000u);
  EXPECT_THAT(player.calls[0].head, ElementsAre(0, 4277, 8481, 12539, 16384, 19947, 23170, 25996));

  ClickSpeaker();
  EXPECT_FALSE(form->isLooping());
  EXPECT_EQ(Part<QToolButton>(*form, "ToolButton1")->property("ImageIndex").toInt(), 0);
  EXPECT_EQ(player.Sequence(), "play stop");
}

// What a page builds with its start values. dataLength is in bytes and samples counts 16-bit
// values, so dataLength is twice samples: the square's 100 + 100 samples make 400 bytes.
struct PageCase {
  int page;
  std::uint32_t dataLength;
  std::function<void(std::span<std::int16_t>)> fill;
  std::size_t samples;
};

// WithParamInterface rather than TestWithParam: WindowTest already derives from ::testing::Test,
// and TestWithParam would bring in a second Test base.
class PageChange : public WindowTest, public ::testing::WithParamInterface<int> {};

// Visits the page twice, first with the speaker off and then while looping, and expects the same
// samples both times but a call to the player only the second time.
TEST_P(PageChange, RebuildsSilentlyAndRestartsWhileLooping) {
  const std::vector<PageCase> pages = {
      {1, 192000, [](auto s) { synth::FillWhiteNoise(s); }, 96000},
      {2, 96000, [](auto s) { synth::FillDualSine(s, 60, 7000, 4, 48000); }, 48000},
      {3, 48000, [](auto s) { synth::FillImpulse(s, 32767, 48000); }, 24000},
      {4, 400, [](auto s) { synth::FillSquare(s, 100, 100); }, 200},
      {0, 96000, [](auto s) { synth::FillSine(s, 1000, 48000); }, 48000}};
  // The parameter is an index into the list, not a page number: parameter 0 tests page 1 and
  // parameter 4 tests page 0. Use c.page from here on.
  const PageCase& c = pages[std::size_t(GetParam())];
  const auto expected = Expected(c.samples, c.fill);

  // The window opens on the sine page, where a click on its own tab changes nothing, so that case
  // goes to page 1 and back.
  ClickTab(c.page == 0 ? 1 : c.page);  // reach the sine page from another one
  if (c.page == 0) ClickTab(0);
  EXPECT_EQ(DataLength(), c.dataLength);
  EXPECT_EQ(Image().Read32(4), c.dataLength + 36);
  EXPECT_EQ(Samples(c.samples), expected);
  EXPECT_TRUE(player.calls.empty()) << "silent: " << player.Sequence();

  // Leaves the tested page so that the later click on its tab is a real change. The loop starts on
  // the other page, and Clear() drops that first play from the record.
  ClickTab(c.page == 0 ? 2 : 0);
  ClickSpeaker();
  player.Clear();
  ClickTab(c.page);
  // A single play with no stop before it: the new loop replaces the running one directly.
  ASSERT_EQ(player.Sequence(), "play");
  EXPECT_EQ(player.calls[0].dataLength, c.dataLength);
  EXPECT_EQ(player.calls[0].head, Head(expected));
}

// Range leaves out its end, so this gives 0 to 4, one for each entry of the list in the test. A
// new page needs both extended.
INSTANTIATE_TEST_SUITE_P(EveryPage, PageChange, ::testing::Range(0, 5));

TEST_F(WindowTest, RadioButtonsRebuildOnlyWhenTheyBecomeChecked) {
  ClickTab(1);
  ClickSpeaker();
  player.Clear();
  // A click on the button that is already checked must not restart the loop, which would be heard.
  ClickWidget(Part<RadioButton>(*form, "RadioButton1"));  // already checked
  EXPECT_EQ(player.Sequence(), "");
  EXPECT_TRUE(Part<RadioButton>(*form, "RadioButton1")->isChecked());

  ClickWidget(Part<RadioButton>(*form, "RadioButton2"));
  EXPECT_EQ(player.Sequence(), "play");
  EXPECT_EQ(Samples(96000), Expected(96000, [](auto s) { synth::FillPinkNoise(s); }));
  ClickWidget(Part<RadioButton>(*form, "RadioButton3"));
  EXPECT_TRUE(Part<RadioButton>(*form, "RadioButton3")->isChecked());
  EXPECT_EQ(Samples(96000), Expected(96000, [](auto s) { synth::FillBrownNoise(s); }));

  ClickTab(3);
  // The speaker is still on from the noise page. This button turns the impulse negative, from
  // 32767 to -32768, and a second click on it must again leave the player alone.
  ClickWidget(Part<RadioButton>(*form, "RadioButton5"));
  EXPECT_EQ(Samples(24000), Expected(24000, [](auto s) { synth::FillImpulse(s, -32768, 48000); }));
  player.Clear();
  ClickWidget(Part<RadioButton>(*form, "RadioButton5"));
  EXPECT_EQ(player.Sequence(), "");
}

class DualSineWindowTest : public WindowTest {
protected:
  // The base SetUp comes first because it creates the window. The snapshot is taken once the page
  // has built its signal, and Clear() comes last, so a test's record starts with what the test
  // itself causes.
  void SetUp() override {
    WindowTest::SetUp();
    ClickTab(2);
    ClickSpeaker();
    before = Samples(48000);
    player.Clear();
  }
  void Ok() { ClickWidget(Part<QToolButton>(*form, "SpeedButton3")); }
  std::vector<std::int16_t> before;
};

TEST_F(DualSineWindowTest, OkBuildsTheMixOfTheTwoEntriesAndTheRatio) {
  // Leading zeros must still read as decimal 440, and 24000 is half the sample rate. Both must be
  // accepted without a message.
  Part<Edit>(*form, "Edit1")->setText("00440");
  Part<Edit>(*form, "Edit2")->setText("24000");
  QTest::mouseClick(Part<UpDown>(*form, "UpDown1")->UpButton(), Qt::LeftButton);
  EXPECT_EQ(Part<QLabel>(*form, "Label6")->text(), "5:1");
  EXPECT_EQ(Samples(48000), before) << "the ratio takes effect with the next rebuild";
  Ok();
  EXPECT_EQ(player.Sequence(), "play");
  EXPECT_EQ(Samples(48000), Expected(48000, [](auto s) { synth::FillDualSine(s, 440, 24000, 5, 48000); }));
  EXPECT_TRUE(dialogs.messages.empty());
}

TEST_F(DualSineWindowTest, OneWrongEntryIsReportedAndTheSamplesStay) {
  Part<Edit>(*form, "Edit1")->setText("0");
  bool stoppedDuringMessage = false;
  // Runs while the message is up, so it catches the player's state at that moment; after Ok()
  // returns the loop is playing again and the silence would no longer show.
  dialogs.duringMessage = [&](const QString&) { stoppedDuringMessage = !player.playing; };
  Ok();
  EXPECT_THAT(dialogs.messages, ElementsAre("Nem megfelelő érték: 0"));
  EXPECT_EQ(dialogs.messageParents[0], form.get());
  EXPECT_TRUE(stoppedDuringMessage);
  EXPECT_EQ(QApplication::focusWidget(), Part<Edit>(*form, "Edit1"));
  EXPECT_EQ(Samples(48000), before);
  // Silence comes before the message and play after it, with the old samples, as the rejected
  // entry built nothing.
  EXPECT_EQ(player.Sequence(), "silence play") << "the previous samples loop again";
}

TEST_F(DualSineWindowTest, EditsTakeDigitsAndBackspaceOnly) {
  Part<Edit>(*form, "Edit1")->setFocus();
  Part<Edit>(*form, "Edit1")->selectAll();
  // The selected text gives way to the first accepted key. Letters, signs, the space and both
  // separators are dropped, which leaves 1, 2 and 3.
  QTest::keyClicks(Part<Edit>(*form, "Edit1"), "a1-2 ,.3+x");
  EXPECT_EQ(Part<Edit>(*form, "Edit1")->text(), "123");
  QTest::keyClick(Part<Edit>(*form, "Edit1"), Qt::Key_Backspace);
  EXPECT_EQ(Part<Edit>(*form, "Edit1")->text(), "12");
  QTest::keyClicks(Part<Edit>(*form, "Edit2"), "99999999");
  EXPECT_EQ(Part<Edit>(*form, "Edit2")->text().size(), 5);
}

class SquareWindowTest : public WindowTest {
protected:
  void SetUp() override {
    WindowTest::SetUp();
    ClickTab(4);
  }
  // Replaces the whole text as a user would. Empty text needs the Delete key: keyClicks with an
  // empty string sends no key and would leave the old value in place.
  void TypeOver(SpinEdit* box, const QString& text) {
    box->Editor()->setFocus();
    box->Editor()->selectAll();
    if (text.isEmpty()) QTest::keyClick(box->Editor(), Qt::Key_Delete);
    else QTest::keyClicks(box->Editor(), text);
  }
};

// 100 samples high and 100 low make a period of 200, and 48000 / 200 = 240 Hz. The separator comes
// from QLocale, so the test passes under any desktop locale.
TEST_F(SquareWindowTest, StartValuesGiveA240HzSquare) {
  EXPECT_EQ(DataLength(), 400u);
  const auto s = Samples(200);
  EXPECT_EQ(std::count(s.begin(), s.begin() + 100, 32767), 100);
  EXPECT_EQ(std::count(s.begin() + 100, s.end(), -32768), 100);
  EXPECT_EQ(Part<QLabel>(*form, "Label11")->text(), QString("240") + QLocale().decimalPoint() + "00 Hz");
}

// The menus from the keyboard: F10 (or Alt alone) opens "Program", the
// arrow keys walk from menu to menu and into a submenu, Enter runs the item.
class MenuKeysTest : public WindowTest {
protected:
  // The innermost open popup, so a submenu once it is open, or null when there is none.
  QMenu* OpenMenu() const { return qobject_cast<QMenu*>(QApplication::activePopupWidget()); }
  // Sends the key to the open popup, whereas Key() sends it to the widget with the focus. The
  // ASSERT leaves only this helper, so a test goes on after it fails.
  void KeyInMenu(Qt::Key key) {
    QMenu* menu = OpenMenu();
    ASSERT_NE(menu, nullptr) << "no menu open";
    QTest::keyClick(menu, key);
  }
};

TEST_F(MenuKeysTest, F10OpensTheFirstMenuAndTheArrowsWalkTheMenus) {
  Key(Qt::Key_F10);
  EXPECT_EQ(OpenMenu(), Part<QMenu>(*form, "Program1"));
  KeyInMenu(Qt::Key_Right);
  EXPECT_EQ(OpenMenu(), Part<QMenu>(*form, "Belltsok1"));
  KeyInMenu(Qt::Key_Right);
  EXPECT_EQ(OpenMenu(), Part<QMenu>(*form, "Sg1"));
  KeyInMenu(Qt::Key_Left);
  EXPECT_EQ(OpenMenu(), Part<QMenu>(*form, "Belltsok1"));
  // A menu opened from the keyboard starts on its first item: down past
  // "Mintavételi frekvencia" to "Csatorna", into it, down to "Bal csatorna",
  // and run it.
  EXPECT_EQ(Part<QMenu>(*form, "Belltsok1")->activeAction(), Part<QAction>(*form, "MindgFll1"));
  KeyInMenu(Qt::Key_Down);
  KeyInMenu(Qt::Key_Down);
  ASSERT_EQ(Part<QMenu>(*form, "Belltsok1")->activeAction(), Part<QMenu>(*form, "Csatorna1")->menuAction());
  KeyInMenu(Qt::Key_Right);
  ASSERT_EQ(OpenMenu(), Part<QMenu>(*form, "Csatorna1"));
  EXPECT_EQ(Part<QMenu>(*form, "Csatorna1")->activeAction(), Part<QAction>(*form, "Mindktcsatorna1"));
  KeyInMenu(Qt::Key_Down);
  ASSERT_EQ(Part<QMenu>(*form, "Csatorna1")->activeAction(), Part<QAction>(*form, "Balcsatorna1"));
  KeyInMenu(Qt::Key_Return);
  // Running the item closes the submenu and its parent together.
  EXPECT_EQ(OpenMenu(), nullptr);
  EXPECT_TRUE(Part<QAction>(*form, "Balcsatorna1")->isChecked());
  EXPECT_EQ(player.channels, OutputChannels::Left);
}

// Escape closes the menu, a second leaves the menu bar: the focus is back
// where it was.  Alt alone highlights the first title, and Down opens it.
TEST_F(MenuKeysTest, EscapeClosesAndAltAloneReachesTheMenusToo) {
  QWidget* const focus = QApplication::focusWidget();
  ASSERT_NE(focus, nullptr);
  Key(Qt::Key_F10);
  ASSERT_EQ(OpenMenu(), Part<QMenu>(*form, "Program1"));
  KeyInMenu(Qt::Key_Escape);
  EXPECT_EQ(OpenMenu(), nullptr);
  Key(Qt::Key_Escape);
  EXPECT_EQ(QApplication::focusWidget(), focus);

  // Press and release with no key between them: that is what makes Alt alone reach the menu bar,
  // rather than act as a modifier.
  QTest::keyPress(focus, Qt::Key_Alt, Qt::AltModifier);
  QTest::keyRelease(focus, Qt::Key_Alt);
  EXPECT_EQ(Part<QMenuBar>(*form, "MainMenu1")->activeAction(), Part<QMenu>(*form, "Program1")->menuAction());
  Key(Qt::Key_Down);
  EXPECT_EQ(OpenMenu(), Part<QMenu>(*form, "Program1"));
  KeyInMenu(Qt::Key_Escape);
  Key(Qt::Key_Escape);
  EXPECT_EQ(QApplication::focusWidget(), focus);
}

// tools/test.sh runs the window tests once more under a Hungarian locale and
// names it in KVINTALA_TEST_LOCALE: the locale must reach the test process as
// it reaches the program (LANG and LC_ALL, taken by the QApplication).
TEST_F(WindowTest, TheDesktopsLocaleReachesTheWindow) {
  const QString expected = qEnvironmentVariable("KVINTALA_TEST_LOCALE");
  if (expected.isEmpty()) GTEST_SKIP() << "KVINTALA_TEST_LOCALE is not set (tools/test.sh sets it)";
  EXPECT_EQ(QLocale::system().name(), expected);
  EXPECT_EQ(QLocale().name(), expected);
  // With nullptr setlocale only asks. The C name may carry an encoding, as in hu_HU.UTF-8, so just
  // its start is compared with the name Qt gives.
  EXPECT_TRUE(QString(std::setlocale(LC_NUMERIC, nullptr)).startsWith(expected)) << std::setlocale(LC_NUMERIC, nullptr);
  ClickTab(4);
  EXPECT_EQ(Part<QLabel>(*form, "Label11")->text(), QString("240") + QLocale::system().decimalPoint() + "00 Hz");
}

// The square page on each desktop's locale, set as a QApplication sets it
// from LANG (the C locale) and as Qt reads it (QLocale): the readout shows
// the desktop's decimal separator.  A Hungarian C locale once ended the
// program at the first look at the page.
TEST_F(WindowTest, SquareReadoutUnderEveryDesktopLocale) {
  // Put back however the case ends (the old fault threw out_of_range).
  struct RestoreLocale {
    // Copied into a string, because a later setlocale call may overwrite the buffer it returned.
    std::string saved = std::setlocale(LC_ALL, nullptr);
    // A destructor, so the locale is also restored when an ASSERT returns early. Otherwise the
    // tests after this one would run under the wrong locale.
    ~RestoreLocale() {
      std::setlocale(LC_ALL, saved.c_str());
      QLocale::setDefault(QLocale::system());
    }
  } restore;
  const struct {
    const char* locale;
    const char* readout;
  } cases[] = {
      {"hu_HU.UTF-8", "240,00 Hz"},
      {"de_DE.UTF-8", "240,00 Hz"},
      {"en_US.UTF-8", "240.00 Hz"},
      {"C", "240.00 Hz"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.locale);
    ASSERT_NE(std::setlocale(LC_ALL, c.locale), nullptr) << "locale missing (tools/test.sh makes it)";
    // Cuts the encoding off, hu_HU.UTF-8 to hu_HU; the plain C has no dot and stays whole.
    QLocale::setDefault(QLocale(QString(c.locale).section('.', 0, 0)));
    ClickTab(4);
    EXPECT_EQ(Part<QLabel>(*form, "Label11")->text(), c.readout);
    // Leaves the page so that the next pass enters it afresh under its own locale.
    ClickTab(0);
  }
}

TEST_F(SquareWindowTest, TypedValuesAreHeldWithinLimitsAndTheSecondFollowsWhileTied) {
  struct Case {
    QString typed;
    QString shown;
  };
  // Zero, empty text and a lone minus all become 1, and 60000 is held to 48000. While tied, both
  // halves have the shown length, so the data takes 4 bytes per unit: 250 gives 1000.
  for (const auto& [typed, shown] : {Case{"0", "1"}, Case{"", "1"}, Case{"-", "1"},
                                     Case{"60000", "48000"}, Case{"250", "250"}}) {
    TypeOver(Part<SpinEdit>(*form, "SpinEdit1"), typed);
    EXPECT_EQ(Part<SpinEdit>(*form, "SpinEdit1")->Text(), shown) << "typed '" << typed.toStdString() << "'";
    EXPECT_EQ(Part<SpinEdit>(*form, "SpinEdit2")->Text(), shown);
    EXPECT_EQ(DataLength(), 4u * shown.toUInt());
  }
}

TEST_F(SquareWindowTest, UntiedHalvesGiveAnotherDutyCycle) {
  ClickWidget(Part<QCheckBox>(*form, "CheckBox1"));
  EXPECT_FALSE(Part<QCheckBox>(*form, "CheckBox1")->isChecked());
  EXPECT_TRUE(Part<SpinEdit>(*form, "SpinEdit2")->isEnabled());
  TypeOver(Part<SpinEdit>(*form, "SpinEdit1"), "3");
  EXPECT_EQ(Part<SpinEdit>(*form, "SpinEdit2")->Text(), "100");
  // 3 samples high and 100 low, two bytes each, make 206 bytes. Index 2 is the last high sample
  // and index 3 the first low one.
  EXPECT_EQ(DataLength(), 2u * 103);
  const auto s = Samples(103);
  EXPECT_EQ(s[2], 32767);
  EXPECT_EQ(s[3], -32768);

  ClickWidget(Part<QCheckBox>(*form, "CheckBox1"));  // tied again: the second takes the first
  EXPECT_EQ(Part<SpinEdit>(*form, "SpinEdit2")->Text(), "3");
  EXPECT_FALSE(Part<SpinEdit>(*form, "SpinEdit2")->isEnabled());
  // Tied at 3 again: 6 samples, 12 bytes.
  EXPECT_EQ(DataLength(), 12u);
}

// The longest signal the limits allow: 48000 + 48000 samples, so the last one has index 95999 and
// must end exactly where the image ends. Raising the limit without enlarging the image would write
// past it.
TEST_F(SquareWindowTest, FullHalfPeriodsFillTheImageToItsLastByte) {
  TypeOver(Part<SpinEdit>(*form, "SpinEdit1"), "48000");
  EXPECT_EQ(DataLength(), 192000u);
  EXPECT_EQ(Image().Sample(95999), -32768);
  EXPECT_EQ(Image().Read16(WaveImage::kSize - 2), 0x8000);
}

TEST_F(WindowTest, ExitStopsThePlayerBeforeReleasingTheImage) {
  ClickSpeaker();
  bool imageAliveAtStop = false;
  // Called from inside the player's Stop(), so it sees whether the image still exists at that very
  // moment.
  player.onStop = [&] { imageAliveAtStop = form->image() != nullptr; };
  Part<QAction>(*form, "Kilps1")->trigger();
  EXPECT_TRUE(imageAliveAtStop);
  EXPECT_EQ(form->image(), nullptr);
  EXPECT_FALSE(player.playing);
  // The callback refers to a local of this test, while the window lives until TearDown and may
  // stop the player again then.
  player.onStop = nullptr;
  // Nothing left hands the released image to the player.
  player.Clear();
  // The controls still work after the exit command has released the image, so a page change, a
  // slider move and the speaker must each cope with a null image.
  Part<QTabWidget>(*form, "PageControl1")->setCurrentIndex(1);  // a rebuild
  Part<ScrollBar>(*form, "ScrollBar1")->setValue(700);          // a rewrite in place
  form->SpeakerClicked();
  EXPECT_EQ(player.Sequence(), "");
  EXPECT_EQ(form->image(), nullptr);
}

TEST_F(WindowTest, AltF4RunsTheExitCommand) {
  ClickSpeaker();
  Key(Qt::Key_F4, Qt::AltModifier);
  // The released image shows that the exit command ran, not merely that the sound stopped.
  EXPECT_EQ(form->image(), nullptr);
  EXPECT_FALSE(player.playing);
}

TEST_F(WindowTest, DestroyingTheWindowStopsThePlayerFirst) {
  ClickTab(1);
  ClickSpeaker();
  player.Clear();
  // The player is a member of the fixture and outlives the window, so its record can still be
  // read. The reset in TearDown then finds nothing to destroy.
  form.reset();
  EXPECT_EQ(player.Sequence(), "stop") << "the image goes after the player stops";
}

TEST_F(WindowTest, ClosingTheWindowStopsThePlayer) {
  ClickSpeaker();
  // close() leaves the window object alive, so the stop seen here comes from closing and not from
  // the destructor.
  form->close();
  EXPECT_FALSE(player.playing);
}

TEST_F(WindowTest, TabOrderRunsThroughThePagesThenTheVolume) {
  EXPECT_EQ(QApplication::focusWidget(), Part<ScrollBar>(*form, "ScrollBar1"));
  Key(Qt::Key_Tab);
  EXPECT_EQ(QApplication::focusWidget(), Part<ScrollBar>(*form, "ScrollBar2"));
  // The speaker and the tabs take no focus, which is why one Tab leads from the page's slider
  // straight to the volume.
  EXPECT_EQ(Part<QToolButton>(*form, "ToolButton1")->focusPolicy(), Qt::NoFocus);
  EXPECT_EQ(Part<QTabWidget>(*form, "PageControl1")->focusPolicy(), Qt::NoFocus);
}

}  // namespace
