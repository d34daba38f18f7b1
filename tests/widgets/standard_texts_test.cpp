// SPDX-License-Identifier: GPL-3.0-or-later
// Qt's own texts in Hungarian: the standard buttons of the input and message
// boxes and the edit fields' context menu, with the translation the program
// loads at start.
#include "widgets/standard_texts.h"

#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QMenu>
#include <QTest>

#include <gtest/gtest.h>

#include "widgets/dialogs.h"
#include "widgets/edit.h"
#include "tests/support/modal_answerer.h"

namespace {

class StandardTextsTest : public ::testing::Test {
protected:
  // Runs once, before the first test of the suite, so the translation is in place when the tests
  // build their widgets and boxes.
  static void SetUpTestSuite() { ASSERT_TRUE(InstallHungarianStandardTexts(*qApp)); }

  QWidget window;
  ModalAnswerer answerer;
};

// A menu entry as the user reads it: no mnemonic marker, no shortcut column.
QString EntryText(const QAction* action) {
  // A menu text holds its shortcut after a tab, so "&Undo\tCtrl+Z" is cut to "&Undo" and then
  // loses the marker.
  QString text = action->text().section('\t', 0, 0);
  text.remove('&');
  return text;
}

TEST_F(StandardTextsTest, InputBoxButtonsAreHungarian) {
  // The answer is arranged before the call, since a modal box returns control to the test only
  // when it is closed.
  answerer.Cancel();
  QtDialogs().InputBox(&window, "Fmin", "Fmin (Hz):", "20");
  ASSERT_EQ(answerer.Seen().size(), 1u);
  EXPECT_EQ(answerer.Seen()[0].buttons, (QStringList{"OK", QString::fromUtf8("Mégse")}));
}

TEST_F(StandardTextsTest, MessageBoxOkFollowsTheTranslation) {
  answerer.PressOk();
  QtDialogs().ShowMessage(&window, QString::fromUtf8("Nem megfelelő érték: x"));
  ASSERT_EQ(answerer.Seen().size(), 1u);
  // The expected text is looked up in the translation itself, in Qt's context for standard
  // buttons, so the test does not depend on the word chosen there.
  EXPECT_EQ(answerer.Seen()[0].buttons,
            QStringList{QCoreApplication::translate("QPlatformTheme", "OK")});
}

TEST_F(StandardTextsTest, SaveFileDialogIsHungarian) {
  // Cancel closes the dialog without choosing a file; only its button texts matter here.
  answerer.Cancel();
  QtDialogs().SaveFileName(&window, QString::fromUtf8("Mentés WAV-fájlként"), "/tmp/a.wav",
                           QString::fromUtf8("WAV-fájlok (*.wav)"));
  ASSERT_EQ(answerer.Seen().size(), 1u);
  EXPECT_EQ(answerer.Seen()[0].buttons, (QStringList{QString::fromUtf8("Mentés"), QString::fromUtf8("Mégse")}));
}

TEST_F(StandardTextsTest, EditContextMenuIsHungarian) {
  Edit edit(&window);
  edit.setText("440");
  window.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  const QPoint at = edit.rect().center();
  QContextMenuEvent click(QContextMenuEvent::Mouse, at, edit.mapToGlobal(at));
  // The event goes straight to the edit, in its own and in screen coordinates. The menu is still
  // open when the call returns, so it can be found as the active popup.
  QApplication::sendEvent(&edit, &click);

  auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
  ASSERT_NE(menu, nullptr) << "no context menu opened";
  QStringList entries;
  for (const QAction* action : menu->actions()) {
    // Separators carry no text for the user and are left out.
    if (!action->isSeparator()) entries << EntryText(action);
  }
  // The texts have been copied by now; the menu is not touched after it is closed.
  menu->close();
  // Each expected entry is looked for by itself, so further entries and their order do not matter.
  for (const char* expected : {"Visszavonás", "Kivágás", "Másolás", "Beillesztés", "Törlés"}) {
    EXPECT_TRUE(entries.contains(QString::fromUtf8(expected)))
        << expected << " missing from: " << entries.join(", ").toStdString();
  }
}

}  // namespace
