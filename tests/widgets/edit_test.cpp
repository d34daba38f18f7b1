// SPDX-License-Identifier: GPL-3.0-or-later
#include "widgets/edit.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QTest>
#include <vector>

#include <gtest/gtest.h>

namespace {

// A box with a hook that records every character it is shown and passes it.
class EditHookTest : public ::testing::Test {
protected:
  // The hook gets the character by reference and leaves it unchanged, so the box goes on to handle
  // it normally.
  void SetUp() override {
    edit.SetKeyPressHook([this](QChar& key) { seen.push_back(key.unicode()); });
  }

  Edit edit;
  std::vector<int> seen;
};

// Ctrl with a letter reaches the hook as the control code, the letter's place in the alphabet: A
// is 1, C is 3, V is 22. Backspace is 8.
TEST_F(EditHookTest, SeesTypedCharactersBackspaceAndCtrlLetters) {
  const struct {
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
    int character;
  } cases[] = {
      {Qt::Key_A, Qt::NoModifier, 'a'},         {Qt::Key_0, Qt::NoModifier, '0'},
      {Qt::Key_5, Qt::KeypadModifier, '5'},     {Qt::Key_Minus, Qt::NoModifier, '-'},
      {Qt::Key_Space, Qt::NoModifier, ' '},     {Qt::Key_Backspace, Qt::NoModifier, 8},
      {Qt::Key_A, Qt::ControlModifier, 1},      {Qt::Key_C, Qt::ControlModifier, 3},
      {Qt::Key_V, Qt::ControlModifier, 22},     {Qt::Key_X, Qt::ControlModifier, 24},
      {Qt::Key_Z, Qt::ControlModifier, 26},
  };
  for (const auto& c : cases) {
    // Emptied for each row, so the comparison also proves that one key press calls the hook
    // exactly once.
    seen.clear();
    QTest::keyClick(&edit, c.key, c.modifiers);
    EXPECT_EQ(seen, std::vector<int>{c.character}) << QTest::toString(c.key);
  }
}

// Tab, Return and Escape have control codes too, yet they must not reach the hook; a filter
// written for characters would otherwise swallow them.
TEST_F(EditHookTest, KeysThatTypeNothingBypassTheHook) {
  const Qt::Key keys[] = {Qt::Key_Left,  Qt::Key_Right,  Qt::Key_Home,   Qt::Key_End,
                          Qt::Key_Delete, Qt::Key_Insert, Qt::Key_Tab,   Qt::Key_Shift,
                          Qt::Key_Return, Qt::Key_Enter,  Qt::Key_Escape, Qt::Key_F5};
  edit.setText("60");
  for (Qt::Key key : keys) QTest::keyClick(&edit, key);
  EXPECT_TRUE(seen.empty());
}

TEST_F(EditHookTest, CtrlLetterStillReachesTheBoxWhenPassed) {
  QGuiApplication::clipboard()->setText("123");
  edit.setText("ab");
  // Ctrl+A selects "ab" so that the paste replaces it; had the selection been lost, the text would
  // be "ab123".
  QTest::keyClick(&edit, Qt::Key_A, Qt::ControlModifier);
  QTest::keyClick(&edit, Qt::Key_V, Qt::ControlModifier);
  EXPECT_EQ(edit.text(), "123");
}

// The dual-sine frequency boxes: digits and backspace only, five characters.
class DigitsOnlyEditTest : public ::testing::Test {
protected:
  void SetUp() override {
    edit.setMaxLength(5);
    edit.setText("60");
    // Setting the character to 0 refuses it. Backspace needs its own exception because it passes
    // through the hook as 8, and other control codes are refused along with letters.
    edit.SetKeyPressHook([](QChar& key) {
      if (key != QChar(8) && (key < u'0' || key > u'9')) key = QChar(0);
    });
  }

  Edit edit;
};

TEST_F(DigitsOnlyEditTest, RefusedCharactersChangeNothing) {
  QTest::keyClicks(&edit, "a- .,+x");
  EXPECT_EQ(edit.text(), "60");
  // "60" has room for three more characters, so 0, 1 and 2 go in and 3 is dropped. Two backspaces
  // then leave "600".
  QTest::keyClicks(&edit, "0123");
  EXPECT_EQ(edit.text(), "60012");
  QTest::keyClick(&edit, Qt::Key_Backspace);
  QTest::keyClick(&edit, Qt::Key_Backspace);
  EXPECT_EQ(edit.text(), "600");
}

TEST_F(DigitsOnlyEditTest, RefusedCtrlVPastesNothing) {
  // The clipboard holds a digit, so the refusal can only come from the shortcut: Ctrl+V arrives as
  // 22, which the hook turns into 0.
  QGuiApplication::clipboard()->setText("7");
  QTest::keyClick(&edit, Qt::Key_V, Qt::ControlModifier);
  EXPECT_EQ(edit.text(), "60");
}

TEST_F(DigitsOnlyEditTest, EditingKeysStillWork) {
  // Home puts the cursor before the 6 and Delete removes it, leaving "0"; neither key goes through
  // the hook.
  QTest::keyClick(&edit, Qt::Key_Home);
  QTest::keyClick(&edit, Qt::Key_Delete);
  EXPECT_EQ(edit.text(), "0");
}

TEST(EditTest, HookMayReplaceTheCharacter) {
  Edit edit;
  edit.setText("x");
  edit.SetKeyPressHook([](QChar& key) {
    if (key == u'a') key = u'b';
    if (key == u'#') key = QChar(8);
  });
  // Step by step: a is entered as b, giving "xb"; # acts as backspace, giving "x"; the last a
  // gives "xb" again.
  QTest::keyClicks(&edit, "a#a");
  EXPECT_EQ(edit.text(), "xb");
}

TEST(EditTest, WithoutAHookItIsAPlainLineEdit) {
  Edit edit;
  QTest::keyClicks(&edit, "a-1 .");
  QTest::keyClick(&edit, Qt::Key_Backspace);
  EXPECT_EQ(edit.text(), "a-1 ");
}

}  // namespace
