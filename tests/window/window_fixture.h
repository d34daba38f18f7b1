// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The real main window on the offscreen platform, with a player that records
// what it was asked to do and scripted dialogs.
#include <QApplication>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/fonts.h"
#include "app/main_window.h"
#include "format/wav_layout.h"
#include "pages/sine_page.h"
#include "tests/support/find_part.h"
#include "widgets/click_label.h"
#include "widgets/edit.h"
#include "widgets/radio_button.h"
#include "widgets/scroll_bar.h"
#include "sound/model/sound_output.h"
#include "widgets/spin_edit.h"
#include "widgets/up_down.h"
#include "tests/support/fake_dialogs.h"

// Remembers every Stop, Silence and PlayLoop, with the data length, the
// sample rate and the first samples the image held at that moment.  Its
// stream volume reads as volumeLevel; each level set is kept in volumeWrites.
class RecordingPlayer final : public SoundOutput {
public:
  struct Call {
    bool play;
    std::uint32_t dataLength;
    std::vector<std::int16_t> head;
    std::uint32_t sampleRate = 0;
    bool silence = false;
  };

  void PlayLoop(const LoopImage& loop) override {
    // The header and the first samples, read as the player reads any loop.
    std::array<std::uint8_t, wav::kHeaderSize + 16> start{};
    loop.CopyOut(0, start);
    std::vector<std::int16_t> head;
    for (std::size_t i = 0; i < 8; ++i)
      head.push_back(static_cast<std::int16_t>(wav::ReadLe16(start, wav::kHeaderSize + 2 * i)));
    calls.push_back({true, wav::ReadLe32(start, wav::kDataLength), head, wav::ReadLe32(start, 24)});
    lastLoop = &loop;
    playing = true;
  }
  void Stop() override {
    calls.push_back({false, 0, {}});
    playing = false;
    if (onStop) onStop();
  }
  void Silence() override {
    calls.push_back({false, 0, {}, 0, true});
    playing = false;
  }
  void SetChannels(OutputChannels c) override { channels = c; }
  void SamplesRewritten() override { ++rewrites; }
  // "play silence stop ..." since the last Clear().
  std::string Sequence() const {
    std::string s;
    for (const Call& c : calls) {
      if (!s.empty()) s += ' ';  // appended: GCC 12's -Wrestrict misreads "..." + std::string
      s += c.play ? "play" : c.silence ? "silence" : "stop";
    }
    return s;
  }
  void Clear() { calls.clear(); }
  std::optional<std::uint16_t> ReadVolumeLevel() override { return volumeLevel; }
  void SetVolumeLevel(std::uint16_t level) override { volumeWrites.push_back(level); }

  std::vector<Call> calls;
  int rewrites = 0;  // SamplesRewritten calls: new samples in place
  std::optional<std::uint16_t> volumeLevel;
  std::vector<std::uint16_t> volumeWrites;
  bool playing = false;
  OutputChannels channels = OutputChannels::Both;
  std::function<void()> onStop;
  const LoopImage* lastLoop = nullptr;  // the loop of the last PlayLoop
  // What HeardLoopSample answers: the place the device plays, as scripted.
  std::optional<std::uint64_t> heard;
  std::optional<std::uint64_t> HeardLoopSample() const override { return heard; }
};

class WindowTest : public ::testing::Test {
protected:
  void SetUp() override {
    InstallFontSubstitutes();
    form = std::make_unique<MainWindow>(player, dialogs);
    form->show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
  }
  void TearDown() override { form.reset(); }

  const WaveImage& Image() const { return *form->image(); }
  std::uint32_t DataLength() const { return Image().Read32(40); }
  std::vector<std::int16_t> Samples(std::size_t count) const {
    std::vector<std::int16_t> s(count);
    for (std::size_t i = 0; i < count; ++i) s[i] = Image().Sample(i);
    return s;
  }
  // As a user would: a click on the page's tab.
  void ClickTab(int index) {
    QTabBar* bar = Part<QTabWidget>(*form, "PageControl1")->tabBar();
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(index).center());
  }
  void ClickSpeaker() { QTest::mouseClick(Part<QToolButton>(*form, "ToolButton1"), Qt::LeftButton); }
  // Near the left edge: a check box takes clicks on its indicator and
  // caption only, not on the empty rest of its box.
  void ClickWidget(QWidget* w) {
    QTest::mouseClick(w, Qt::LeftButton, {}, QPoint(std::min(8, w->width() / 2), w->height() / 2));
  }
  // Keys go where real keys go: to the widget with the focus.
  void Key(int key, Qt::KeyboardModifiers modifiers = {}) {
    QWidget* target = QApplication::focusWidget();
    ASSERT_NE(target, nullptr);
    QTest::keyClick(target, Qt::Key(key), modifiers);
  }

  RecordingPlayer player;
  FakeDialogs dialogs;
  std::unique_ptr<MainWindow> form;
};
