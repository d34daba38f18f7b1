// SPDX-License-Identifier: GPL-3.0-or-later
#include "widgets/scroll_bar.h"

#include <QApplication>
#include <QLineEdit>
#include <QSignalSpy>
#include <QStyle>
#include <QStyleOptionSlider>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

namespace {

// A frequency-slider-like bar in a shown window: 0..1000, small step 1, large
// step 10, at 500.  Horizontal 301 x 16 or vertical 16 x 117.
class ScrollBarTest : public ::testing::TestWithParam<Qt::Orientation> {
protected:
  // The range has to come before the value: a new scroll bar spans 0 to 99, so setting 500 first
  // would be clamped to 99. The window owns the bar and is large enough for either orientation.
  void SetUp() override {
    bar = new ScrollBar(GetParam(), &window);
    if (GetParam() == Qt::Horizontal) bar->setGeometry(0, 0, 301, 16);
    else bar->setGeometry(0, 0, 16, 117);
    bar->setRange(0, 1000);
    bar->setSingleStep(1);
    bar->setPageStep(10);
    bar->setValue(500);
    window.resize(320, 130);
  }

  // Tests that click at a position call this before asking CenterOf() for one. The fatal assertion
  // leaves only this helper, so the calling test continues, though marked as failed.
  void Show() {
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  }

  // Describes the bar's present state to its style and returns the middle of one part, in the
  // bar's own coordinates. The result depends on the value, since the thumb's place sets the size
  // of the trough on either side, so ask again after the bar has moved. The option is filled by
  // hand because initStyleOption() is protected.
  QPoint CenterOf(QStyle::SubControl part) const {
    QStyleOptionSlider option;
    option.initFrom(bar);
    option.orientation = bar->orientation();
    option.minimum = bar->minimum();
    option.maximum = bar->maximum();
    option.sliderPosition = bar->sliderPosition();
    option.sliderValue = bar->value();
    option.singleStep = bar->singleStep();
    option.pageStep = bar->pageStep();
    option.upsideDown = bar->invertedAppearance();
    // initFrom() copies general widget state and knows nothing of orientation, so this flag has to
    // be added.
    if (bar->orientation() == Qt::Horizontal) option.state |= QStyle::State_Horizontal;
    return bar->style()->subControlRect(QStyle::CC_ScrollBar, &option, part, bar).center();
  }

  QWidget window;
  ScrollBar* bar = nullptr;
};

// Runs each TEST_P below twice, once for each orientation, with a readable name in place of an
// index.
INSTANTIATE_TEST_SUITE_P(BothOrientations, ScrollBarTest,
                         ::testing::Values(Qt::Horizontal, Qt::Vertical),
                         [](const auto& test) {
                           return test.param == Qt::Horizontal ? "Horizontal" : "Vertical";
                         });

// The expected values are the same for both orientations: Left and Up lower the value, Right and
// Down raise it, even along the axis the bar does not lie on. Keypad and Shift do not alter the
// step.
TEST_P(ScrollBarTest, ClassicKeyMapping) {
  const struct {
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
    int value;
  } cases[] = {
      {Qt::Key_Left, Qt::NoModifier, 499},      {Qt::Key_Up, Qt::NoModifier, 499},
      {Qt::Key_Right, Qt::NoModifier, 501},     {Qt::Key_Down, Qt::NoModifier, 501},
      {Qt::Key_PageUp, Qt::NoModifier, 490},    {Qt::Key_PageDown, Qt::NoModifier, 510},
      {Qt::Key_Home, Qt::NoModifier, 0},        {Qt::Key_End, Qt::NoModifier, 1000},
      {Qt::Key_Left, Qt::KeypadModifier, 499},  {Qt::Key_Right, Qt::ShiftModifier, 501},
  };
  for (const auto& c : cases) {
    // Back to the middle, so each row is measured from 500 and not from the result of the row
    // before.
    bar->setValue(500);
    QTest::keyClick(bar, c.key, c.modifiers);
    EXPECT_EQ(bar->value(), c.value) << QTest::toString(c.key);
  }
}

TEST_P(ScrollBarTest, KeysStopAtTheEnds) {
  bar->setValue(0);
  QTest::keyClick(bar, Qt::Key_Left);
  QTest::keyClick(bar, Qt::Key_PageUp);
  EXPECT_EQ(bar->value(), 0);
  // A page down from 995 would reach 1005, so it must stop at the maximum of 1000.
  bar->setValue(995);
  QTest::keyClick(bar, Qt::Key_PageDown);
  EXPECT_EQ(bar->value(), 1000);
}

// Of the seven requests only two move the bar, 500 to 1000 and 1000 to 0. The others ask for the
// present value or are clamped to it.
TEST_P(ScrollBarTest, ValueChangedOnlyOnActualChange) {
  QSignalSpy spy(bar, &QScrollBar::valueChanged);
  bar->setValue(500);
  bar->setValue(1000);
  bar->setValue(2000);   // clamped to 1000: no change
  QTest::keyClick(bar, Qt::Key_End);
  QTest::keyClick(bar, Qt::Key_Right);
  bar->setValue(-5);     // clamped to 0
  QTest::keyClick(bar, Qt::Key_Home);
  ASSERT_EQ(spy.size(), 2);
  EXPECT_EQ(spy[0][0].toInt(), 1000);
  EXPECT_EQ(spy[1][0].toInt(), 0);
}

TEST_P(ScrollBarTest, ArrowButtonsMoveOneSmallStep) {
  Show();
  QTest::mouseClick(bar, Qt::LeftButton, {}, CenterOf(QStyle::SC_ScrollBarSubLine));
  EXPECT_EQ(bar->value(), 499);
  QTest::mouseClick(bar, Qt::LeftButton, {}, CenterOf(QStyle::SC_ScrollBarAddLine));
  // Two steps up from 499 pass the starting value, so 501 proves that this arrow works by itself.
  QTest::mouseClick(bar, Qt::LeftButton, {}, CenterOf(QStyle::SC_ScrollBarAddLine));
  EXPECT_EQ(bar->value(), 501);
}

TEST_P(ScrollBarTest, TroughClickMovesOnePageTowardsTheClick) {
  Show();
  // Whether a trough click pages or jumps to the clicked spot is up to the style, so the expected
  // values hold only with the one named here.
  ASSERT_EQ(bar->style()->name().toLower(), "fusion");
  QTest::mouseClick(bar, Qt::LeftButton, {}, CenterOf(QStyle::SC_ScrollBarAddPage));
  EXPECT_EQ(bar->value(), 510);
  QTest::mouseClick(bar, Qt::LeftButton, {}, CenterOf(QStyle::SC_ScrollBarSubPage));
  QTest::mouseClick(bar, Qt::LeftButton, {}, CenterOf(QStyle::SC_ScrollBarSubPage));
  EXPECT_EQ(bar->value(), 490);
}

TEST_P(ScrollBarTest, DraggingTheThumbSetsThePositionsItPasses) {
  Show();
  QSignalSpy spy(bar, &QScrollBar::valueChanged);
  const QPoint thumb = CenterOf(QStyle::SC_ScrollBarSlider);
  // The vertical bar is much shorter, 117 against 301, so its drag is shorter too and the thumb
  // stays within the trough.
  const QPoint towardsMax = GetParam() == Qt::Horizontal ? QPoint(40, 0) : QPoint(0, 15);
  QTest::mousePress(bar, Qt::LeftButton, {}, thumb);
  QTest::mouseMove(bar, thumb + towardsMax / 2);
  QTest::mouseMove(bar, thumb + towardsMax);
  // The release is at the last position reached, so it adds no change: two moves, two signals.
  QTest::mouseRelease(bar, Qt::LeftButton, {}, thumb + towardsMax);
  EXPECT_GT(bar->value(), 500);
  EXPECT_EQ(spy.size(), 2);
}

TEST_P(ScrollBarTest, ClickGivesTheKeyboardFocus) {
  QLineEdit other(&window);
  // Created before Show(), since a child added to a visible window stays hidden until shown
  // itself. At 100, 100 it lies clear of the bar in both orientations.
  other.move(100, 100);
  Show();
  window.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
  other.setFocus();
  // Makes sure that the focus is elsewhere first; otherwise the check after the click would pass
  // without the click doing anything.
  ASSERT_FALSE(bar->hasFocus());
  QTest::mouseClick(bar, Qt::LeftButton, {}, CenterOf(QStyle::SC_ScrollBarAddPage));
  EXPECT_TRUE(bar->hasFocus());
  EXPECT_TRUE(bar->focusPolicy() & Qt::TabFocus);
}

}  // namespace
