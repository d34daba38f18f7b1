// SPDX-License-Identifier: GPL-3.0-or-later
// The sweep page in the real window: six tabs that fit, the sweep built on
// other threads and played whole, let go when another page plays, the
// readout from where the player is, the hold, the reset and the rate.
#include <QLabel>
#include <QTabBar>
#include <QTabWidget>
#include <QToolButton>

#include <gtest/gtest.h>

#include "pages/sweep_page.h"
#include "synth/core/sine.h"
#include "tests/support/find_part.h"
#include "tests/window/window_fixture.h"
#include "widgets/click_label.h"
#include "widgets/edit.h"
#include "widgets/radio_button.h"
#include "widgets/scroll_bar.h"
#include "widgets/spin_edit.h"

namespace {

constexpr int kSweepTab = 5;

class SweepWindowTest : public WindowTest {
protected:
  void SetUp() override {
    WindowTest::SetUp();
    if (HasFatalFailure()) return;
    // One second, so that each build is short.
    Part<SpinEdit>(*form, "SpinEdit3")->SetText("1");
  }
  void Ok() { QTest::mouseClick(Part<QToolButton>(*form, "SpeedButton4"), Qt::LeftButton); }
  // Until the sweep of this many samples is whole and is the loop.
  void WaitForSweep(std::size_t samples) {
    ASSERT_TRUE(QTest::qWaitFor([&] { return form->sweepImage() && form->sweepImage()->LoopSamples() == samples; }))
        << "the sweep is not built";
  }
  QString Readout() { return Part<QLabel>(*form, "Label16")->text(); }
};

TEST_F(SweepWindowTest, SixTabsShowWholeWithoutScrollArrows) {
  auto* pages = Part<QTabWidget>(*form, "PageControl1");
  ASSERT_EQ(pages->count(), 6);
  EXPECT_EQ(pages->tabText(kSweepTab), "Söprés");
  QTabBar* bar = pages->tabBar();
  for (const QToolButton* arrow : bar->findChildren<QToolButton*>()) EXPECT_FALSE(arrow->isVisible());
  EXPECT_LE(bar->tabRect(kSweepTab).right(), pages->width());
  for (int i = 0; i < pages->count(); ++i)
    EXPECT_GE(bar->tabRect(i).width(), bar->fontMetrics().horizontalAdvance(pages->tabText(i))) << i;
}

TEST_F(SweepWindowTest, OkBuildsTheSweepAndPlaysItOnceWhole) {
  ClickSpeaker();
  ClickTab(kSweepTab);
  WaitForSweep(48000);
  const std::vector<std::int16_t> expected = [] {
    std::vector<std::int16_t> s(48000);
    synth::FillSweep(s, 0, {20, 20000, 1, synth::SweepScale::Logarithmic}, 48000);
    return s;
  }();
  const SweepImage& image = *form->sweepImage();
  std::vector<std::uint8_t> bytes(image.Size());
  ASSERT_EQ(image.CopyOut(0, bytes), bytes.size());
  EXPECT_EQ(wav::ReadLe32(bytes, wav::kDataLength), 2u * 48000);
  for (std::size_t i = 0; i < expected.size(); ++i)
    ASSERT_EQ(static_cast<std::int16_t>(wav::ReadLe16(bytes, wav::kHeaderSize + 2 * i)), expected[i]) << i;
  ASSERT_FALSE(player.calls.empty());
  EXPECT_EQ(player.lastLoop, &image) << "the whole sweep is what plays";
  EXPECT_EQ(player.calls.back().dataLength, 2u * 48000);
}

// A long sweep plays its first seconds while the rest is built; once whole,
// the player copies it again in place, and nothing else happens to the loop.
TEST_F(SweepWindowTest, ALongSweepPlaysItsFirstSecondsWhileTheRestIsBuilt) {
  ClickSpeaker();
  Part<SpinEdit>(*form, "SpinEdit3")->SetText("60");
  ClickTab(kSweepTab);
  player.Clear();
  player.rewrites = 0;
  ASSERT_TRUE(QTest::qWaitFor([&] { return !player.calls.empty(); }));
  EXPECT_EQ(form->sweepImage(), nullptr) << "played before it was whole";
  EXPECT_EQ(player.calls.front().dataLength, 2u * 60 * 48000);
  std::vector<std::int16_t> head(8);
  synth::FillSweep(head, 0, {20, 20000, 60, synth::SweepScale::Logarithmic}, 48000);
  EXPECT_EQ(player.calls.front().head, head);
  WaitForSweep(60 * 48000);
  EXPECT_EQ(player.lastLoop, form->sweepImage());
  EXPECT_EQ(player.Sequence(), "play");
  EXPECT_EQ(player.rewrites, 1) << "the rest copied in place once";
}

TEST_F(SweepWindowTest, AnotherPageLetsTheSweepGo) {
  ClickSpeaker();
  ClickTab(kSweepTab);
  WaitForSweep(48000);
  ClickTab(0);
  EXPECT_EQ(form->sweepImage(), nullptr);
  EXPECT_EQ(player.lastLoop, form->image());
  // A sweep left while it is still being built is never played.
  Part<SpinEdit>(*form, "SpinEdit3")->SetText("60");
  ClickTab(kSweepTab);
  ClickTab(1);
  player.Clear();
  QTest::qWait(300);
  EXPECT_EQ(player.Sequence(), "");
  EXPECT_EQ(form->sweepImage(), nullptr);
}

TEST_F(SweepWindowTest, TheReadoutFollowsThePlayerAndTheHoldTurnsToThatSine) {
  ClickSpeaker();
  ClickTab(kSweepTab);
  WaitForSweep(48000);
  const synth::SweepSignal sweep{20, 20000, 1, synth::SweepScale::Logarithmic};
  for (std::uint64_t place : {0u, 24000u, 47000u}) {
    player.heard = place;
    const QString expected =
        QString::number(std::lround(synth::SweepFrequencyAt(sweep, 48000, place))) + " Hz";
    EXPECT_TRUE(QTest::qWaitFor([&] { return Readout() == expected; })) << expected.toStdString();
  }
  player.heard = 24000;  // 632.46 Hz
  ASSERT_TRUE(QTest::qWaitFor([&] { return Readout() == "632 Hz"; }));
  player.Clear();
  QTest::mouseClick(Part<QToolButton>(*form, "SpeedButton5"), Qt::LeftButton);
  EXPECT_EQ(Part<QTabWidget>(*form, "PageControl1")->currentIndex(), 0);
  EXPECT_EQ(Part<ClickLabel>(*form, "Label1")->text(), "632");
  EXPECT_EQ(player.Sequence(), "play") << "one hand-over into the sine, on the player's own ramp";
  std::vector<std::int16_t> sine(48000);
  synth::FillSine(sine, 632, 48000);
  EXPECT_EQ(player.calls.back().head, std::vector<std::int16_t>(sine.begin(), sine.begin() + 8));
  EXPECT_EQ(form->sweepImage(), nullptr);
  // The slider stands where the frequency would have put it when typed.
  const int position = Part<ScrollBar>(*form, "ScrollBar1")->value();
  Part<ScrollBar>(*form, "ScrollBar1")->setValue(position);
  EXPECT_EQ(Part<ClickLabel>(*form, "Label1")->text(), "632");
}

TEST_F(SweepWindowTest, ResetAndRateKeepTheSweepWithinItsLimits) {
  ClickTab(kSweepTab);
  form->ChooseSampleRate(96000);
  Part<Edit>(*form, "Edit3")->setText("40000");
  Part<Edit>(*form, "Edit4")->setText("5");
  form->ChooseSampleRate(44100);
  EXPECT_EQ(Part<Edit>(*form, "Edit3")->text(), "22050");
  EXPECT_EQ(Part<Edit>(*form, "Edit4")->text(), "5");
  WaitForSweep(44100);
  ClickWidget(Part<RadioButton>(*form, "RadioButton7"));
  Key(Qt::Key_D, Qt::ControlModifier);
  EXPECT_EQ(Part<Edit>(*form, "Edit3")->text(), "20");
  EXPECT_EQ(Part<Edit>(*form, "Edit4")->text(), "20000");
  EXPECT_EQ(Part<SpinEdit>(*form, "SpinEdit3")->Value(), 10);
  EXPECT_TRUE(Part<RadioButton>(*form, "RadioButton6")->isChecked());
  EXPECT_EQ(form->sampleRate(), 48000);
  WaitForSweep(10 * 48000);
}

}  // namespace
