// SPDX-License-Identifier: GPL-3.0-or-later
// The volume slider's tooltip: the level in percent and dB as the desktop's
// mixer shows the stream volume, following the slider and the read on
// activation.
#include <QStyle>
#include <QStyleOptionSlider>
#include <QToolButton>
#include <QToolTip>

#include <gtest/gtest.h>

#include "controls/volume_tooltip.h"
#include "tests/window/window_fixture.h"
#include "tests/support/find_part.h"

// Failures print the text, not the UTF-16 units.
void PrintTo(const QString& text, std::ostream* out) { *out << '"' << text.toStdString() << '"'; }

namespace {

// Percent and dB as pactl prints them for the stream volume each position
// sets (dB rounded to one place).
TEST(VolumeToolTip, PercentAndDecibelsWithADecimalCommaAndATrueMinus) {
  const struct {
    int position;
    const char* text;
  } cases[] = {
      {0, "Hangerő: 100 % (0,0 dB)"},      // full level: unity, the samples unchanged
      {1, "Hangerő: 99 % (−0,2 dB)"},
      {64, "Hangerő: 75 % (−7,6 dB)"},
      {127, "Hangerő: 50 % (−18,1 dB)"},   // level 32768: volume 32769
      {128, "Hangerő: 50 % (−18,3 dB)"},
      {200, "Hangerő: 21 % (−40,1 dB)"},
      {254, "Hangerő: 0 % (−144,5 dB)"},   // quiet, but not silent
      {255, "Hangerő: 0 % (néma)"},
      {-5, "Hangerő: 100 % (0,0 dB)"},     // held to the slider's range
      {300, "Hangerő: 0 % (néma)"},
  };
  for (const auto& c : cases) EXPECT_EQ(VolumeToolTip(c.position), QString::fromUtf8(c.text)) << "position " << c.position;
}

class VolumeToolTipWindow : public WindowTest {
protected:
  QString Tip() const { return Part<ScrollBar>(*form, "ScrollBar2")->toolTip(); }
};

TEST_F(VolumeToolTipWindow, FollowsTheSliderAndAnOpenTipChangesWithIt) {
  EXPECT_EQ(Tip(), "Hangerő: 100 % (0,0 dB)");
  Part<ScrollBar>(*form, "ScrollBar2")->setFocus();
  QTest::keyClick(Part<ScrollBar>(*form, "ScrollBar2"), Qt::Key_PageDown);  // 15
  EXPECT_EQ(Tip(), VolumeToolTip(15));
  QTest::keyClick(Part<ScrollBar>(*form, "ScrollBar2"), Qt::Key_End);
  EXPECT_EQ(Tip(), "Hangerő: 0 % (néma)");

  // The tip open over the slider, as after resting the pointer there.
  QToolTip::showText(Part<ScrollBar>(*form, "ScrollBar2")->mapToGlobal(QPoint(8, 8)), Tip(), Part<ScrollBar>(*form, "ScrollBar2"));
  ASSERT_TRUE(QToolTip::isVisible());
  QTest::keyClick(Part<ScrollBar>(*form, "ScrollBar2"), Qt::Key_Up);
  EXPECT_EQ(QToolTip::text(), "Hangerő: 0 % (−144,5 dB)");
  QToolTip::hideText();
}

// Pressing a slider hides any tip; dragging shows the level it passes.
TEST_F(VolumeToolTipWindow, DraggingTheSliderShowsTheLevelItPasses) {
  ScrollBar* slider = Part<ScrollBar>(*form, "ScrollBar2");
  QStyleOptionSlider option;
  option.initFrom(slider);
  option.orientation = slider->orientation();
  option.minimum = slider->minimum();
  option.maximum = slider->maximum();
  option.sliderPosition = slider->value();
  option.sliderValue = slider->value();
  option.pageStep = slider->pageStep();
  option.singleStep = slider->singleStep();
  const QPoint handle =
      slider->style()->subControlRect(QStyle::CC_ScrollBar, &option, QStyle::SC_ScrollBarSlider, slider).center();
  QTest::mousePress(slider, Qt::LeftButton, {}, handle);
  QTest::mouseMove(slider, handle + QPoint(0, 30));
  ASSERT_GT(slider->value(), 0) << "the drag did not move the slider";
  EXPECT_TRUE(QToolTip::isVisible());
  EXPECT_EQ(QToolTip::text(), VolumeToolTip(slider->value()));
  QTest::mouseRelease(slider, Qt::LeftButton, {}, handle + QPoint(0, 30));
  QToolTip::hideText();
}

// The level read on activation: the slider and its tip show it, and a move
// writes the slider's level back, except at unity, which stays unwritten.
TEST_F(VolumeToolTipWindow, ShowsTheLevelReadWhenTheWindowIsActiveAgain) {
  const struct {
    int before;
    std::uint16_t read;  // set in the desktop's sound settings meanwhile
    int position;
    const char* tip;
    std::vector<std::uint16_t> written;
  } cases[] = {
      {0, 32768, 127, "Hangerő: 50 % (−18,1 dB)", {32768}},
      {127, 65535, 0, "Hangerő: 100 % (0,0 dB)", {}},     // 100 %: left at unity
      {200, 40000, 99, "Hangerő: 61 % (−12,9 dB)", {39936}},  // between positions: the slider's level
      {30, 65400, 0, "Hangerő: 100 % (0,0 dB)", {65535}},     // just under 100 %: the top is unity
      {0, 65535, 0, "Hangerő: 100 % (0,0 dB)", {}},           // no move at all
  };
  QWidget other;
  for (const auto& c : cases) {
    Part<ScrollBar>(*form, "ScrollBar2")->setValue(c.before);
    other.show();
    other.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&other));
    player.volumeLevel = c.read;
    player.volumeWrites.clear();
    form->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    EXPECT_EQ(Part<ScrollBar>(*form, "ScrollBar2")->value(), c.position) << "level " << c.read;
    EXPECT_EQ(Tip(), QString(c.tip)) << "level " << c.read;
    EXPECT_EQ(player.volumeWrites, c.written) << "level " << c.read;
  }
}

}  // namespace
