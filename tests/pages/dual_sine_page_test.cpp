// SPDX-License-Identifier: GPL-3.0-or-later
// The dual-sine and square-wave pages on their own, without the main window.
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QLabel>
#include <QLocale>
#include <QToolButton>

#include <gmock/gmock.h>

#include "pages/dual_sine_page.h"
#include "pages/square_page.h"
#include "tests/pages/page_fixture.h"
#include "tests/support/find_part.h"
#include "widgets/edit.h"
#include "widgets/spin_edit.h"
#include "widgets/up_down.h"

using ::testing::ElementsAre;

namespace {

// Puts a dual-sine page alone into the host widget and looks up the parts the tests work with.
class DualSinePageTest : public PageTest {
protected:
  void SetUp() override {
    // The base goes first, because the lines below already use its host.
    PageTest::SetUp();
    page = new DualSinePage(dialogs);
    // From here the host deletes the page; the tests must not.
    page->setParent(host.get());
    first = Part<Edit>(*page, "Edit1");
    second = Part<Edit>(*page, "Edit2");
    ratio = Part<UpDown>(*page, "UpDown1");
    caption = Part<QLabel>(*page, "Label6");
  }
  DualSinePage* page = nullptr;  // owned by the host
  Edit* first = nullptr;
  Edit* second = nullptr;
  UpDown* ratio = nullptr;
  QLabel* caption = nullptr;
};

TEST_F(DualSinePageTest, AcceptedEntriesGiveTheSignalWithTheRatio) {
  // Leading zeros are dropped, and 24000 is exactly half of 48000, the highest frequency accepted.
  // The ratio was not touched, so 4 is the page's starting value.
  first->setText("00440");
  second->setText("24000");
  const PageSignal s = page->Signal(48000);
  EXPECT_TRUE(s.accepted);
  EXPECT_EQ(std::get<synth::DualSineSignal>(s.signal).first, 440);
  EXPECT_EQ(std::get<synth::DualSineSignal>(s.signal).second, 24000);
  EXPECT_EQ(std::get<synth::DualSineSignal>(s.signal).ratio, 4);
  EXPECT_TRUE(dialogs.messages.empty());
}

TEST_F(DualSinePageTest, TwoWrongEntriesGiveTwoMessagesAndTheFocusEndsInTheSecond) {
  // Focus can only be checked in a window that is shown.
  Show();
  first->setText("");
  // One above the limit of 48000 / 2 = 24000. The first wrong entry does not stop the check, so
  // both are reported.
  second->setText("24001");
  EXPECT_FALSE(page->Signal(48000).accepted);
  EXPECT_THAT(dialogs.messages, ElementsAre("Nem megfelelő érték: ", "Nem megfelelő érték: 24001"));
  EXPECT_EQ(dialogs.messageParents[0], host.get());
  EXPECT_EQ(QApplication::focusWidget(), second);
}

// The page's key filter on its edit: Ctrl+A selects the entry, so that the
// digits typed next replace it.
TEST_F(DualSinePageTest, FrequencyEditTakesDigitsBackspaceAndCtrlA) {
  first->setText("7000");
  // If pasting worked, the 5 would appear in the entry; the unchanged 7000 shows that Ctrl+V is
  // refused like the other keys.
  QApplication::clipboard()->setText("5");
  QTest::keyClicks(first, "a- .,+");
  QTest::keyClick(first, Qt::Key_V, Qt::ControlModifier);
  EXPECT_EQ(first->text(), "7000");
  QTest::keyClick(first, Qt::Key_A, Qt::ControlModifier);
  EXPECT_EQ(first->selectedText(), "7000");
  // Without the selection the digits would be added to 7000 instead of replacing it.
  QTest::keyClicks(first, "70");
  EXPECT_EQ(first->text(), "70");
  QTest::keyClick(first, Qt::Key_Backspace);
  EXPECT_EQ(first->text(), "7");
}

TEST_F(DualSinePageTest, HalfTheRateIsAllowedOnlyAtThatRate) {
  // The limit comes from the rate passed in each call: 96000 allows up to 48000, 48000 only up to
  // 24000.
  second->setText("48000");
  EXPECT_TRUE(page->Signal(96000).accepted);
  EXPECT_FALSE(page->Signal(48000).accepted);
}

TEST_F(DualSinePageTest, UpDownStopsAtItsEndsWithoutRunningItsHandler) {
  // Starting from 4, five clicks reach 9 and the other three have no effect.
  for (int i = 0; i < 8; ++i) QTest::mouseClick(ratio->UpButton(), Qt::LeftButton);
  EXPECT_EQ(ratio->Position(), 9);
  EXPECT_EQ(caption->text(), "9:1");
  // The handler would overwrite this text, so its survival shows that the handler did not run.
  caption->setText("marker");
  QTest::mouseClick(ratio->UpButton(), Qt::LeftButton);
  EXPECT_EQ(caption->text(), "marker") << "a click that cannot move runs nothing";
  // Eight clicks lead from 9 to 1; the ninth meets the lower end.
  for (int i = 0; i < 9; ++i) QTest::mouseClick(ratio->DownButton(), Qt::LeftButton);
  EXPECT_EQ(ratio->Position(), 1);
  EXPECT_EQ(caption->text(), "1:1");
}

class SquarePageTest : public PageTest {
protected:
  void SetUp() override {
    PageTest::SetUp();
    page = new SquarePage;
    page->setParent(host.get());
    positive = Part<SpinEdit>(*page, "SpinEdit1");
    negative = Part<SpinEdit>(*page, "SpinEdit2");
    together = Part<QCheckBox>(*page, "CheckBox1");
    readout = Part<QLabel>(*page, "Label11");
  }
  // std::get throws if the page gives any other kind of signal, which fails the test.
  synth::SquareSignal Square() { return std::get<synth::SquareSignal>(page->Signal(48000).signal); }
  SquarePage* page = nullptr;  // owned by the host
  SpinEdit* positive = nullptr;
  SpinEdit* negative = nullptr;
  QCheckBox* together = nullptr;
  QLabel* readout = nullptr;
};

TEST_F(SquarePageTest, ReadoutUsesTheLocalesDecimalSeparator) {
  const QLocale saved;
  // 240 Hz at 48000 is a period of 200 samples, both halves together. The page was built before
  // the locale changes, so the separator has to be read when the text is written.
  for (const auto& [locale, text] : {std::pair{QLocale(QLocale::English), "240.00 Hz"},
                                     std::pair{QLocale(QLocale::Hungarian), "240,00 Hz"}}) {
    QLocale::setDefault(locale);
    page->ShowBuilt(Square(), 48000);
    EXPECT_EQ(readout->text(), text);
  }
  QLocale::setDefault(saved);
}

TEST_F(SquarePageTest, TheNegativeHalfFollowsOnlyWhileTied) {
  // The box starts checked, so the negative half takes over 250. Once untied it keeps that value
  // while the positive half goes to 3.
  positive->SetValue(250);
  EXPECT_EQ(negative->Value(), 250);
  together->setChecked(false);
  EXPECT_TRUE(negative->isEnabled());
  positive->SetValue(3);
  EXPECT_EQ(Square().positive, 3);
  EXPECT_EQ(Square().negative, 250);
}

}  // namespace
