// SPDX-License-Identifier: GPL-3.0-or-later
// The dual-sine and square-wave pages on their own widgets.
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QLabel>
#include <QLocale>
#include <QToolButton>

#include <gmock/gmock.h>

#include "synth/dual_sine_page.h"
#include "synth/square_page.h"
#include "tests/pages/page_fixture.h"
#include "widgets/edit.h"
#include "widgets/spin_edit.h"
#include "widgets/up_down.h"

using ::testing::ElementsAre;

namespace {

class DualSinePageTest : public PageTest {
protected:
  void SetUp() override {
    PageTest::SetUp();
    first = new Edit(host.get());
    second = new Edit(host.get());
    ratio = new UpDown(host.get());
    ratio->SetRange(1, 9);
    caption = new QLabel(host.get());
    page = std::make_unique<DualSinePage>(DualSinePage::Widgets{first, second, ratio, caption}, dialogs);
    page->Reset();
    QObject::connect(ratio, &UpDown::Click, [this] { page->RatioChanged(); });
  }
  Edit* first = nullptr;
  Edit* second = nullptr;
  UpDown* ratio = nullptr;
  QLabel* caption = nullptr;
  std::unique_ptr<DualSinePage> page;
};

TEST_F(DualSinePageTest, AcceptedEntriesGiveTheSignalWithTheRatio) {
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
  Show();
  first->setText("");
  second->setText("24001");
  EXPECT_FALSE(page->Signal(48000).accepted);
  EXPECT_THAT(dialogs.messages, ElementsAre("Nem megfelelő érték: ", "Nem megfelelő érték: 24001"));
  EXPECT_EQ(dialogs.messageParents[0], host.get());
  EXPECT_EQ(QApplication::focusWidget(), second);
}

// The page's key filter on a real edit, as the window installs it: Ctrl+A
// selects the entry, so that the digits typed next replace it.
TEST_F(DualSinePageTest, FrequencyEditTakesDigitsBackspaceAndCtrlA) {
  first->setMaxLength(5);
  first->SetKeyPressHook(&DualSinePage::KeyPress);
  first->setText("7000");
  QApplication::clipboard()->setText("5");
  QTest::keyClicks(first, "a- .,+");
  QTest::keyClick(first, Qt::Key_V, Qt::ControlModifier);
  EXPECT_EQ(first->text(), "7000");
  QTest::keyClick(first, Qt::Key_A, Qt::ControlModifier);
  EXPECT_EQ(first->selectedText(), "7000");
  QTest::keyClicks(first, "70");
  EXPECT_EQ(first->text(), "70");
  QTest::keyClick(first, Qt::Key_Backspace);
  EXPECT_EQ(first->text(), "7");
}

TEST_F(DualSinePageTest, HalfTheRateIsAllowedOnlyAtThatRate) {
  second->setText("48000");
  EXPECT_TRUE(page->Signal(96000).accepted);
  EXPECT_FALSE(page->Signal(48000).accepted);
}

TEST_F(DualSinePageTest, UpDownStopsAtItsEndsWithoutRunningItsHandler) {
  for (int i = 0; i < 8; ++i) QTest::mouseClick(ratio->UpButton(), Qt::LeftButton);
  EXPECT_EQ(ratio->Position(), 9);
  EXPECT_EQ(caption->text(), "9:1");
  caption->setText("marker");
  QTest::mouseClick(ratio->UpButton(), Qt::LeftButton);
  EXPECT_EQ(caption->text(), "marker") << "a click that cannot move runs nothing";
  for (int i = 0; i < 9; ++i) QTest::mouseClick(ratio->DownButton(), Qt::LeftButton);
  EXPECT_EQ(ratio->Position(), 1);
  EXPECT_EQ(caption->text(), "1:1");
}

class SquarePageTest : public PageTest {
protected:
  void SetUp() override {
    PageTest::SetUp();
    for (SpinEdit*& box : {std::ref(positive), std::ref(negative)}) {
      box = new SpinEdit(host.get());
      box->SetMinValue(1);
      box->SetMaxValue(48000);
    }
    together = new QCheckBox(host.get());
    readout = new QLabel(host.get());
    page = std::make_unique<SquarePage>(SquarePage::Widgets{positive, negative, together, readout});
    page->Reset();
  }
  SpinEdit* positive = nullptr;
  SpinEdit* negative = nullptr;
  QCheckBox* together = nullptr;
  QLabel* readout = nullptr;
  std::unique_ptr<SquarePage> page;
};

TEST_F(SquarePageTest, ReadoutUsesTheLocalesDecimalSeparator) {
  const QLocale saved;
  for (const auto& [locale, text] : {std::pair{QLocale(QLocale::English), "240.00 Hz"},
                                     std::pair{QLocale(QLocale::Hungarian), "240,00 Hz"}}) {
    QLocale::setDefault(locale);
    page->ShowReadout(page->Signal(), 48000);
    EXPECT_EQ(readout->text(), text);
  }
  QLocale::setDefault(saved);
}

TEST_F(SquarePageTest, TheNegativeHalfFollowsOnlyWhileTied) {
  positive->SetValue(250);
  page->PositiveChanged();
  EXPECT_EQ(negative->Value(), 250);
  together->setChecked(false);
  page->TogetherClicked();
  EXPECT_TRUE(negative->isEnabled());
  positive->SetValue(3);
  page->PositiveChanged();
  EXPECT_EQ(page->Signal().positive, 3);
  EXPECT_EQ(page->Signal().negative, 250);
}

}  // namespace
