// SPDX-License-Identifier: GPL-3.0-or-later
#include "widgets/radio_button.h"

#include <QTest>
#include <QWidget>
#include <array>
#include <vector>

#include <gtest/gtest.h>

namespace {

// Three buttons of one parent, the first checked before anyone listens, as a
// window sets its start state.  Each Click() records which button sent it and
// which buttons were checked at that moment.
class RadioGroupTest : public ::testing::Test {
protected:
  // A copy of the group's state taken inside the handler, because a look after the call could not
  // show a moment when two buttons, or none, were checked.
  struct ClickSeen {
    int sender;
    std::array<bool, 3> checked;
  };

  void SetUp() override {
    for (int i = 0; i < 3; ++i) {
      // The page is the parent and deletes the buttons, so the array holds plain pointers. Sharing
      // a parent is also what makes them one exclusive group.
      buttons[i] = new RadioButton(QString("Button %1").arg(i), &page);
      // Rows are 24 apart and 20 high, so the buttons do not overlap and a mouse click lands on
      // just one.
      buttons[i]->setGeometry(10, 10 + 24 * i, 100, 20);
    }
    buttons[0]->setChecked(true);
    for (int i = 0; i < 3; ++i)
      QObject::connect(buttons[i], &RadioButton::Click, [this, i] { clicks.push_back({i, Checked()}); });
    page.resize(200, 100);
  }

  std::array<bool, 3> Checked() const {
    return {buttons[0]->isChecked(), buttons[1]->isChecked(), buttons[2]->isChecked()};
  }

  QWidget page;
  std::array<RadioButton*, 3> buttons{};
  std::vector<ClickSeen> clicks;
};

// Button 0 loses its check in the same step. The single entry shows that this sends no Click, and
// that it was already unchecked when the handler of button 2 ran.
TEST_F(RadioGroupTest, ProgramCheckClicksOnceWithTheGroupAlreadyConsistent) {
  buttons[2]->setChecked(true);
  ASSERT_EQ(clicks.size(), 1u);
  EXPECT_EQ(clicks[0].sender, 2);
  EXPECT_EQ(clicks[0].checked, (std::array<bool, 3>{false, false, true}));
}

TEST_F(RadioGroupTest, ProgramCheckOfTheCheckedButtonClicksNothing) {
  buttons[0]->setChecked(true);
  EXPECT_TRUE(clicks.empty());
}

TEST_F(RadioGroupTest, UserCheckClicksOnceWithTheGroupAlreadyConsistent) {
  QTest::mouseClick(buttons[1], Qt::LeftButton);
  ASSERT_EQ(clicks.size(), 1u);
  EXPECT_EQ(clicks[0].sender, 1);
  EXPECT_EQ(clicks[0].checked, (std::array<bool, 3>{false, true, false}));
}

TEST_F(RadioGroupTest, AClickPastAShortCaptionStillChecks) {
  // The button is 100 wide, so x = 95 is inside it but right of its caption. A plain QRadioButton
  // takes clicks only on its indicator and label.
  QTest::mouseClick(buttons[2], Qt::LeftButton, {}, QPoint(95, 10));
  EXPECT_TRUE(buttons[2]->isChecked());
  ASSERT_EQ(clicks.size(), 1u);
}

TEST_F(RadioGroupTest, UserClickOnTheCheckedButtonClicksNothingAndKeepsIt) {
  QTest::mouseClick(buttons[0], Qt::LeftButton);
  EXPECT_TRUE(clicks.empty());
  EXPECT_EQ(Checked(), (std::array<bool, 3>{true, false, false}));
}

TEST_F(RadioGroupTest, UncheckingEmitsNothing) {
  buttons[0]->setChecked(false);  // the checked button of a group stays checked
  EXPECT_TRUE(clicks.empty());
  EXPECT_TRUE(buttons[0]->isChecked());
}

TEST_F(RadioGroupTest, ArrowKeyChoosesTheNextButtonAndClicksIt) {
  // The arrow key goes to the focused button, so the page is shown before focus is set. Down then
  // moves both the focus and the check to button 1.
  page.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&page));
  buttons[0]->setFocus();
  QTest::keyClick(buttons[0], Qt::Key_Down);
  ASSERT_EQ(clicks.size(), 1u);
  EXPECT_EQ(clicks[0].sender, 1);
  EXPECT_EQ(clicks[0].checked, (std::array<bool, 3>{false, true, false}));
}

TEST(RadioButtonTest, ButtonsOfAnotherParentAreAnotherGroup) {
  QWidget noisePage, impulsePage;
  RadioButton white(&noisePage), pink(&noisePage);
  RadioButton positive(&impulsePage), negative(&impulsePage);
  white.setChecked(true);
  positive.setChecked(true);
  int positiveClicks = 0;
  // Connected after the initial check, so the count starts at zero and would reveal any effect of
  // checking pink on the other group.
  QObject::connect(&positive, &RadioButton::Click, [&] { ++positiveClicks; });
  pink.setChecked(true);
  EXPECT_FALSE(white.isChecked());
  EXPECT_TRUE(positive.isChecked());
  EXPECT_EQ(positiveClicks, 0);
}

// There is no sibling to take over the check. The first click checks the button and sends Click;
// the second changes nothing, so the count stays at 1.
TEST(RadioButtonTest, LoneButtonStaysCheckedWhenClickedAgain) {
  QWidget page;
  RadioButton alone("Alone", &page);
  alone.resize(100, 20);
  int clicks = 0;
  QObject::connect(&alone, &RadioButton::Click, [&] { ++clicks; });
  QTest::mouseClick(&alone, Qt::LeftButton);
  QTest::mouseClick(&alone, Qt::LeftButton);
  EXPECT_TRUE(alone.isChecked());
  EXPECT_EQ(clicks, 1);
}

}  // namespace
