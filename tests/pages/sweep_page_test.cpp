// SPDX-License-Identifier: GPL-3.0-or-later
// The sweep page on its own: what it accepts, what it refuses and says, its
// start values and the rate's limit.
#include <QApplication>
#include <QLabel>
#include <QToolButton>

#include <gmock/gmock.h>

#include "pages/sweep_page.h"
#include "tests/pages/page_fixture.h"
#include "tests/support/find_part.h"
#include "widgets/edit.h"
#include "widgets/radio_button.h"
#include "widgets/spin_edit.h"

using ::testing::ElementsAre;

namespace {

// Fills in a real SweepPage as a user would and checks the signal it hands back, the messages it
// leaves in the scripted dialogs and where the focus goes. The fixture puts the page on the host
// window and looks up its entry fields by name. Tests then set fields and call Signal, which reads
// the page afresh at the given rate. Reading can also report refusals and move the focus, so the
// order of calls counts.
class SweepPageTest : public PageTest {
protected:
  void SetUp() override {
    PageTest::SetUp();
    page = new SweepPage(dialogs);
    page->setParent(host.get());
    start = Part<Edit>(*page, "Edit3");
    end = Part<Edit>(*page, "Edit4");
    seconds = Part<SpinEdit>(*page, "SpinEdit3");
  }
  // Takes the sweep without looking at whether it was accepted, so it suits tests whose entries
  // are valid. A signal of another kind would make std::get throw.
  synth::SweepSignal Sweep(std::int32_t rate = 48000) {
    return std::get<synth::SweepSignal>(page->Signal(rate).signal);
  }
  SweepPage* page = nullptr;  // owned by the host
  Edit* start = nullptr;
  Edit* end = nullptr;
  SpinEdit* seconds = nullptr;
};

TEST_F(SweepPageTest, StartValuesAreALogarithmicSweepOfTheAudioBandInTenSeconds) {
  const PageSignal s = page->Signal(48000);
  EXPECT_TRUE(s.accepted);
  const auto sweep = std::get<synth::SweepSignal>(s.signal);
  EXPECT_EQ(sweep.start, 20);
  EXPECT_EQ(sweep.end, 20000);
  EXPECT_EQ(sweep.seconds, 10);
  EXPECT_EQ(sweep.scale, synth::SweepScale::Logarithmic);
  EXPECT_EQ(page->Caption(), "Söprés");
  EXPECT_EQ(Part<QLabel>(*page, "Label16")->text(), "–");
  EXPECT_FALSE(Part<QToolButton>(*page, "SpeedButton5")->isEnabled()) << "nothing to hold before it plays";
}

// One pair of typed frequencies at a rate, with the verdict and the exact messages in the order
// they must come.
struct Entry {
  const char* name;
  const char* start;
  const char* end;
  int rate;
  bool accepted;
  std::vector<QString> messages;
};

// The fixture already derives from testing::Test, so the parameter comes from WithParamInterface;
// TestWithParam would bring in a second Test base.
class SweepEntries : public SweepPageTest, public ::testing::WithParamInterface<Entry> {};

TEST_P(SweepEntries, AreTakenOrEachRefusalIsSaid) {
  const Entry& e = GetParam();
  Show();
  start->setText(e.start);
  end->setText(e.end);
  EXPECT_EQ(page->Signal(e.rate).accepted, e.accepted);
  // Accepts must give the same verdict silently: the messages are compared after both calls, so a
  // refusal it repeated would appear twice.
  EXPECT_EQ(page->Accepts(e.rate), e.accepted);
  EXPECT_EQ(dialogs.messages, e.messages);
}

// The limits are 1 Hz and half the rate, both included: 48000 passes at 96000, but 24001 fails at
// 48000. Start may lie above end, but equal frequencies are refused with one message. Two wrong
// entries give two messages, start first.
INSTANTIATE_TEST_SUITE_P(
    Sweep, SweepEntries,
    ::testing::Values(Entry{"Downward", "20000", "20", 48000, true, {}},
                      Entry{"HalfTheRate", "1", "48000", 96000, true, {}},
                      Entry{"AboveHalfTheRate", "20", "24001", 48000, false, {"Nem megfelelő érték: 24001"}},
                      Entry{"Zero", "0", "1000", 48000, false, {"Nem megfelelő érték: 0"}},
                      Entry{"Empty", "", "1000", 48000, false, {"Nem megfelelő érték: "}},
                      Entry{"SameFrequencies", "440", "440", 48000, false, {"Nem megfelelő érték: 440"}},
                      Entry{"BothWrong", "x", "99999", 44100, false,
                            {"Nem megfelelő érték: x", "Nem megfelelő érték: 99999"}}),
    [](const auto& param) { return std::string(param.param.name); });

TEST_F(SweepPageTest, TheFocusEndsInTheLastWrongEntry) {
  // Qt gives the focus to a widget only in an active window.
  Show();
  start->setText("0");
  end->setText("1000");
  // Called for its effect on the focus; the signal itself is not needed.
  page->Signal(48000);
  EXPECT_EQ(QApplication::focusWidget(), start);
  // Now each entry is valid alone, but 1000 equals the end, and the second field takes the blame.
  start->setText("1000");
  page->Signal(48000);
  EXPECT_EQ(QApplication::focusWidget(), end) << "equal to the start";
}

TEST_F(SweepPageTest, TheDurationIsHeldWithinOneToSixtySeconds) {
  for (const auto& [typed, held] : {std::pair{"0", 1}, std::pair{"61", 60}, std::pair{"37", 37}}) {
    seconds->SetText(typed);
    EXPECT_EQ(Sweep().seconds, held) << typed;
    // The field must show the held value too, so 61 becomes 60 on the page as well as in the
    // signal.
    EXPECT_EQ(seconds->Value(), held) << typed;
  }
}

TEST_F(SweepPageTest, LinearIsChosenByItsButton) {
  Part<RadioButton>(*page, "RadioButton7")->setChecked(true);
  EXPECT_EQ(Sweep().scale, synth::SweepScale::Linear);
}

// Half of 44100 is 22050, so 30000 comes down to it while 100 stays. The sweep still runs
// downward.
TEST_F(SweepPageTest, ALowerRateHoldsBothFrequenciesWithinHalfOfIt) {
  start->setText("30000");
  end->setText("100");
  page->FitRate(44100);
  EXPECT_EQ(start->text(), "22050");
  EXPECT_EQ(end->text(), "100");
}

TEST_F(SweepPageTest, ResetBringsTheStartValuesBack) {
  // Every setting is moved off its start value first, or a Reset that skipped one would go
  // unnoticed.
  start->setText("1");
  end->setText("2");
  seconds->SetValue(60);
  Part<RadioButton>(*page, "RadioButton7")->setChecked(true);
  page->Reset();
  const synth::SweepSignal sweep = Sweep();
  EXPECT_EQ(sweep.start, 20);
  EXPECT_EQ(sweep.end, 20000);
  EXPECT_EQ(sweep.seconds, 10);
  EXPECT_EQ(sweep.scale, synth::SweepScale::Logarithmic);
}

TEST_F(SweepPageTest, TheReadoutShowsTheHeardFrequencyAndHoldAsksForIt) {
  std::vector<std::int32_t> held;
  QObject::connect(page, &SweepPage::HoldWanted, [&](std::int32_t f) { held.push_back(f); });
  // Rounded to the nearest whole hertz, and the hold signal carries the same 1235 as the label.
  // This call also has to enable the button, since a disabled one ignores the click.
  page->ShowHeard(1234.6);
  EXPECT_EQ(Part<QLabel>(*page, "Label16")->text(), "1235 Hz");
  QTest::mouseClick(Part<QToolButton>(*page, "SpeedButton5"), Qt::LeftButton);
  EXPECT_THAT(held, ElementsAre(1235));
  // With nothing heard, the page returns to its look before playing: a dash and no hold.
  page->ShowHeard(std::nullopt);
  EXPECT_EQ(Part<QLabel>(*page, "Label16")->text(), "–");
  EXPECT_FALSE(Part<QToolButton>(*page, "SpeedButton5")->isEnabled());
}

}  // namespace
