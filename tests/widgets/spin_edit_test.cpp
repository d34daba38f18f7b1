// SPDX-License-Identifier: GPL-3.0-or-later
#include "widgets/spin_edit.h"

#include <QLineEdit>
#include <QLocale>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWidget>

#include <gtest/gtest.h>

namespace {

// A half-period box as the square-wave page has it: 1..48000, five characters,
// value 100, in a shown window next to another box that can take the focus.
class SpinEditTest : public ::testing::Test {
protected:
  void SetUp() override {
    auto* layout = new QVBoxLayout(&window);
    spin = new SpinEdit(&window);
    other = new QLineEdit(&window);
    layout->addWidget(spin);
    layout->addWidget(other);
    spin->SetMinValue(1);
    spin->SetMaxValue(48000);
    spin->SetMaxLength(5);
    spin->SetValue(100);
    // Connected after the set-up calls above, so their own changes go unrecorded and each test
    // starts with an empty list. The limits also have to come before SetValue(100), which clamps
    // to them.
    QObject::connect(spin, &SpinEdit::Change, [this] { changes << spin->Text(); });
  }

  void ShowAndFocus() {
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    // The focus is given to the SpinEdit itself, yet it is the inner editor that must end up with
    // it, since the keys go there.
    spin->setFocus();
    ASSERT_TRUE(spin->Editor()->hasFocus());
  }

  // Replaces the whole text by typing, as a user selecting it all would.
  void TypeOver(const QString& keys) {
    // With all the text selected, the first key replaces it and the rest are appended, so "60"
    // over "100" goes through "6" and "60".
    spin->Editor()->selectAll();
    // Clicking an empty string would send no key at all; Backspace deletes the selection and gives
    // the one change to "".
    if (keys.isEmpty()) QTest::keyClick(spin->Editor(), Qt::Key_Backspace);
    else QTest::keyClicks(spin->Editor(), keys);
  }

  // A sample change handler, shaped like the square page's (which the window
  // tests check): pulls the value into 1..48000.
  void KeepWithinLimits() {
    // This slot is connected after the recorder of SetUp, so the list gets the typed text first
    // and the corrected one second. SetValue inside Change emits Change again; the nesting ends
    // because setting the value already shown emits nothing.
    QObject::connect(spin, &SpinEdit::Change, [this] {
      // A refused text reads as the minimum, 1, so "" and "-" come through here too and become
      // "1".
      if (spin->Value() <= 1) spin->SetValue(1);
      if (spin->Value() > 48000) spin->SetValue(48000);
    });
  }

  QWidget window;
  SpinEdit* spin = nullptr;
  QLineEdit* other = nullptr;
  QStringList changes;  // the text at each Change()
};

// Value() does not clamp: a readable number comes back as it is, even outside 1..48000. "$10" is
// hexadecimal, 16. A text that is no whole number gives the minimum.
TEST_F(SpinEditTest, ValueReadsTheTextAndARefusedTextAsMinValue) {
  const struct {
    const char* text;
    int value;
  } cases[] = {
      {"100", 100},  {"0", 0},  {"60000", 60000}, {"-5", -5},  {"+7", 7},   {" 7", 7},
      {"$10", 16},   {"", 1},   {"-", 1},         {"+", 1},    {",", 1},    {".", 1},
      {"1.5", 1},    {"12a", 1},
  };
  for (const auto& c : cases) {
    // SetText bypasses the filter on typed keys, so texts such as "12a" and "$10" can be tried at
    // all.
    spin->SetText(c.text);
    EXPECT_EQ(spin->Value(), c.value) << "text \"" << c.text << "\"";
  }
}

// Unlike SetText, SetValue pulls its argument into the limits before it writes it: 48001 shows as
// "48000" and -5 as "1".
TEST_F(SpinEditTest, SetValueClampsAndShowsPlainDecimal) {
  const struct {
    int value;
    const char* text;
  } cases[] = {{500, "500"}, {1, "1"}, {0, "1"}, {-5, "1"}, {48000, "48000"}, {48001, "48000"}};
  for (const auto& c : cases) {
    spin->SetValue(c.value);
    EXPECT_EQ(spin->Text(), c.text) << "value " << c.value;
  }
}

TEST_F(SpinEditTest, ChangeOnlyWhenTheTextChanges) {
  spin->SetValue(100);
  spin->SetText("100");
  EXPECT_TRUE(changes.isEmpty());
  spin->SetValue(200);
  // Change follows the text, not the number, so a text that reads as no number is announced as
  // well.
  spin->SetText("abc");
  EXPECT_EQ(changes, (QStringList{"200", "abc"}));
}

// Refused keys are dropped one by one and the typing goes on: "1a b2" loses the letters and the
// space and leaves "12". Signs pass at any position, since the filter looks at the key and not at
// the whole text.
TEST_F(SpinEditTest, TypingAcceptsDigitsSignsAndTheLocaleSeparatorOnly) {
  const struct {
    QLocale locale;
    const char* keys;
    const char* shown;
  } cases[] = {
      {QLocale::c(), "12+-", "12+-"},
      {QLocale::c(), "1a b2", "12"},
      {QLocale::c(), "1.2,", "1.2"},
      {QLocale(QLocale::Hungarian, QLocale::Hungary), "1.2,", "12,"},
  };
  for (const auto& c : cases) {
    // The separator has to follow the locale set last: "1.2," keeps the point under the C locale,
    // but the comma under the Hungarian one.
    spin->setLocale(c.locale);
    spin->SetText("");
    QTest::keyClicks(spin->Editor(), c.keys);
    EXPECT_EQ(spin->Text(), c.shown) << "typed \"" << c.keys << "\"";
  }
}

TEST_F(SpinEditTest, TypingEmitsChangeForEachKeyAndAllowsOutOfRangeText) {
  TypeOver("0");
  QTest::keyClicks(spin->Editor(), "60");
  // Leading zeros stay while typing; "060" is still read as 60.
  EXPECT_EQ(changes, (QStringList{"0", "06", "060"}));
  EXPECT_EQ(spin->Value(), 60);
  // Five digits fit the length limit, and a value above the maximum stands until the box is left
  // or a handler corrects it.
  TypeOver("99999");
  EXPECT_EQ(spin->Value(), 99999);
}

TEST_F(SpinEditTest, MaxLengthLimitsTyping) {
  TypeOver("123456");
  EXPECT_EQ(spin->Text(), "12345");
}

TEST_F(SpinEditTest, NestedSetValueInsideChangeLeavesTheLastText) {
  KeepWithinLimits();
  const struct {
    const char* keys;
    const char* shown;
    QStringList seen;
  } cases[] = {
      {"0", "1", {"0", "1"}},
      {"", "1", {"", "1"}},
      {"-", "1", {"-", "1"}},
      {"60000", "48000", {"6", "60", "600", "6000", "60000", "48000"}},
      {"250", "250", {"2", "25", "250"}},
  };
  for (const auto& c : cases) {
    // Gives each case the same start. The reset may itself emit Change, as from "1" back to "100",
    // so the list is cleared after it and before the typing.
    spin->SetValue(100);
    changes.clear();
    TypeOver(c.keys);
    EXPECT_EQ(spin->Text(), c.shown) << "typed \"" << c.keys << "\"";
    EXPECT_EQ(changes, c.seen) << "typed \"" << c.keys << "\"";
  }
}

TEST_F(SpinEditTest, NestedChangeFromAProgramSetTextRunsBeforeItReturns) {
  KeepWithinLimits();
  QStringList order;
  // Connected last, so it runs after the correcting handler. SetText("0") emits Change; the
  // corrector sets 1, and the nested Change logs "change 1". Only then does the outer Change reach
  // this slot, which reads the corrected text and logs "change 1" again.
  QObject::connect(spin, &SpinEdit::Change, [&] { order << "change " + spin->Text(); });
  spin->SetText("0");
  order << "returned";
  EXPECT_EQ(order, (QStringList{"change 1", "change 1", "returned"}));
  EXPECT_EQ(spin->Text(), "1");
}

// A step starts from Value() and the result is clamped. An empty text counts as 1, so up gives
// "2"; "60000" down would be 59999 and becomes "48000"; "-7" down becomes "1".
TEST_F(SpinEditTest, ArrowsAndArrowKeysStepByOneWithinTheLimits) {
  const struct {
    const char* start;
    bool up;
    const char* shown;
  } cases[] = {
      {"100", true, "101"}, {"100", false, "99"},  {"48000", true, "48000"}, {"1", false, "1"},
      {"0", true, "1"},     {"", true, "2"},       {"60000", false, "48000"}, {"-7", false, "1"},
  };
  for (const auto& c : cases) {
    spin->SetText(c.start);
    QTest::mouseClick(c.up ? spin->UpButton() : spin->DownButton(), Qt::LeftButton);
    EXPECT_EQ(spin->Text(), c.shown) << "button from \"" << c.start << "\"";
    // The button has already moved the text, so the key needs the start text again.
    spin->SetText(c.start);
    QTest::keyClick(spin->Editor(), c.up ? Qt::Key_Up : Qt::Key_Down);
    EXPECT_EQ(spin->Text(), c.shown) << "key from \"" << c.start << "\"";
  }
}

TEST_F(SpinEditTest, StepAtALimitEmitsNothing) {
  spin->SetValue(48000);
  changes.clear();
  QTest::mouseClick(spin->UpButton(), Qt::LeftButton);
  QTest::keyClick(spin->Editor(), Qt::Key_Up);
  EXPECT_TRUE(changes.isEmpty());
}

// Leaving the box clamps readable numbers only. Texts such as "" and "1-" stay as they stand,
// although Value() reads the empty one as 1.
TEST_F(SpinEditTest, LeavingTheBoxClampsAnOutOfRangeValue) {
  ShowAndFocus();
  const struct {
    const char* typed;
    const char* shown;
  } cases[] = {{"60000", "48000"}, {"0", "1"}, {"-5", "1"}, {"", ""}, {"1-", "1-"}, {"777", "777"}};
  for (const auto& c : cases) {
    spin->setFocus();
    TypeOver(c.typed);
    // Drops the changes made by typing, so that what is counted below comes from leaving the box.
    changes.clear();
    QTest::keyClick(spin->Editor(), Qt::Key_Tab);
    ASSERT_TRUE(other->hasFocus());
    EXPECT_EQ(spin->Text(), c.shown) << "typed \"" << c.typed << "\"";
    // One Change if the clamp altered the text, none if the typed text was kept.
    EXPECT_EQ(changes.size(), QString(c.typed) == c.shown ? 0 : 1) << "typed \"" << c.typed << "\"";
  }
}

TEST_F(SpinEditTest, ClickOnAnArrowTakesTheFocusFromAnotherBox) {
  ShowAndFocus();
  other->setFocus();
  QTest::mouseClick(spin->UpButton(), Qt::LeftButton);
  EXPECT_TRUE(spin->Editor()->hasFocus());
  EXPECT_EQ(spin->Text(), "101");
}

TEST_F(SpinEditTest, DisabledMeansBoxAndArrowsDisabled) {
  // Disabling the SpinEdit must reach its parts, which are checked one by one; a click on a
  // disabled arrow then leaves the text alone.
  spin->setEnabled(false);
  EXPECT_FALSE(spin->Editor()->isEnabled());
  EXPECT_FALSE(spin->UpButton()->isEnabled());
  EXPECT_FALSE(spin->DownButton()->isEnabled());
  QTest::mouseClick(spin->UpButton(), Qt::LeftButton);
  EXPECT_EQ(spin->Text(), "100");
  spin->SetValue(300);  // the program may still set it
  EXPECT_EQ(spin->Text(), "300");
}

TEST_F(SpinEditTest, TabOrderAddressesTheBox) {
  auto* second = new SpinEdit(&window);
  window.layout()->addWidget(second);
  // The order is set between the two SpinEdits, not their inner editors. The line edit of the
  // fixture was created between them, so Tab would stop there first without this call.
  QWidget::setTabOrder(spin, second);
  ShowAndFocus();
  QTest::keyClick(spin->Editor(), Qt::Key_Tab);
  EXPECT_TRUE(second->Editor()->hasFocus());
}

}  // namespace
