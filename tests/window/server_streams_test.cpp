// SPDX-License-Identifier: GPL-3.0-or-later
// The program's playback streams as the server lists them: an action that
// rebuilds the loop several times while it plays leaves exactly one stream,
// and the speaker turned off leaves none.  Streams dropped before the server
// had confirmed them used to live on at the server until the program ended.
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QTabBar>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include <functional>

#include "widgets/radio_button.h"
#include "widgets/spin_edit.h"
#include "tests/support/sink_inputs.h"
#include "tests/window/sound_window_fixture.h"
#include "tests/support/find_part.h"

namespace {

class ServerStreamsTest : public SoundWindowTest {
protected:
  void ClickTab(int index) {
    QTabBar* bar = Part<QTabWidget>(*form, "PageControl1")->tabBar();
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(index).center());
  }
  void ClickUpArrow(SpinEdit* box) {
    QToolButton* up = nullptr;
    for (auto* button : box->findChildren<QToolButton*>())
      if (button->arrowType() == Qt::UpArrow) up = button;
    ASSERT_NE(up, nullptr);
    QTest::mouseClick(up, Qt::LeftButton);
  }
  // Waits until the server lists `count` streams of the program, and says
  // how many it lists when it never does.
  std::size_t StreamsBecome(std::size_t count) {
    std::size_t listed = 0;
    WaitUntil([&] { return (listed = KvintalaSinkInputs().size()) == count; }, std::chrono::seconds(3));
    return listed;
  }
};

TEST_F(ServerStreamsTest, OneStreamWhilePlayingAndNoneAfterAnyRebuild) {
  const struct {
    const char* what;
    std::function<void()> setUp;  // before the speaker goes on
    std::function<void()> act;    // while it plays
  } actions[] = {
      {"five steps of the first half-period with \"Együtt\" ticked (two rebuilds each)",
       [&] {
         ClickTab(4);
         if (!Part<QCheckBox>(*form, "CheckBox1")->isChecked()) QTest::mouseClick(Part<QCheckBox>(*form, "CheckBox1"), Qt::LeftButton, {}, {8, 8});
       },
       [&] {
         for (int i = 0; i < 5; ++i) ClickUpArrow(Part<SpinEdit>(*form, "SpinEdit1"));
       }},
      {"reset from a changed state",
       [&] {
         ClickTab(1);
         Part<RadioButton>(*form, "RadioButton3")->setChecked(true);
         Part<QAction>(*form, "N44100Hz1")->trigger();
       },
       [&] {
         // Where real keys go: to the widget with the focus.
         QWidget* focus = QApplication::focusWidget();
         QTest::keyClick(focus ? focus : form.get(), Qt::Key_D, Qt::ControlModifier);
       }},
      {"96000 Hz on the pink noise page",
       [&] {
         ClickTab(1);
         Part<RadioButton>(*form, "RadioButton2")->setChecked(true);
         Part<QAction>(*form, "N48000Hz1")->trigger();
       },
       [&] { Part<QAction>(*form, "N96000Hz1")->trigger(); }},
  };
  for (const auto& action : actions) {
    action.setUp();
    QTest::mouseClick(Part<QToolButton>(*form, "ToolButton1"), Qt::LeftButton);
    ASSERT_TRUE(WaitUntil([&] { return player.IsStreaming(); })) << action.what;
    action.act();
    EXPECT_EQ(StreamsBecome(1), 1u) << action.what;
    EXPECT_TRUE(WaitUntil([&] { return player.IsStreaming(); })) << action.what;
    QTest::mouseClick(Part<QToolButton>(*form, "ToolButton1"), Qt::LeftButton);
    EXPECT_EQ(StreamsBecome(0), 0u) << action.what << ", speaker off";
  }
}

}  // namespace
