// SPDX-License-Identifier: GPL-3.0-or-later
// Which language the desktop gets, and Qt's own texts in Hungarian: the
// standard buttons of the input and message boxes and the edit fields'
// context menu, with the translation the program loads at start.
#include "widgets/language.h"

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

// The desktop's list as QLocale::uiLanguages() gives it, most wanted first.
TEST(LanguageFor, HungarianForAHungarianDesktopOrNoneEnglishForAnyOther) {
  const struct {
    QStringList uiLanguages;
    Language expected;
  } cases[] = {
      {{"hu-HU", "hu"}, Language::Hungarian},
      {{"hu"}, Language::Hungarian},
      {{"C"}, Language::Hungarian},       // LANG unset, C or POSIX
      {{"POSIX"}, Language::Hungarian},
      {{}, Language::Hungarian},
      {{"en-US", "en"}, Language::English},
      {{"en-GB"}, Language::English},
      {{"de-DE", "de"}, Language::English},
      {{"fr-CA", "fr"}, Language::English},
      {{"zh-Hans-CN", "zh-CN", "zh"}, Language::English},
      // LANGUAGE=de:hu: German is not spoken here, Hungarian is next.
      {{"de-DE", "de", "hu"}, Language::Hungarian},
      {{"de", "en", "hu"}, Language::English},
      {{"hu_HU"}, Language::Hungarian},
  };
  for (const auto& c : cases)
    EXPECT_EQ(LanguageFor(c.uiLanguages), c.expected) << c.uiLanguages.join(':').toStdString();
}

// The volume and the output window write decibels this way.
TEST(DecimalNumber, HungarianCommaATrueMinusAndNoSignOnZero) {
  const struct {
    double value;
    int decimals;
    const char* text;
  } cases[] = {
      {-18.24, 1, "−18,2"}, {-18.26, 1, "−18,3"}, {0.0, 1, "0,0"},  {-0.04, 1, "0,0"},
      {-0.0, 2, "0,00"},    {12.4, 0, "12"},      {-0.4, 0, "0"},   {3.0, 2, "3,00"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(DecimalNumber(c.value, c.decimals).toStdString(), c.text) << c.value;
}

class StandardTextsTest : public ::testing::Test {
protected:
  static void SetUpTestSuite() { ASSERT_TRUE(InstallLanguage(*qApp, Language::Hungarian)); }

  QWidget window;
  ModalAnswerer answerer;
};

// A menu entry as the user reads it: no mnemonic marker, no shortcut column.
QString EntryText(const QAction* action) {
  QString text = action->text().section('\t', 0, 0);
  text.remove('&');
  return text;
}

TEST_F(StandardTextsTest, InputBoxButtonsAreHungarian) {
  answerer.Cancel();
  QtDialogs().InputBox(&window, "Fmin", "Fmin (Hz):", "20");
  ASSERT_EQ(answerer.Seen().size(), 1u);
  EXPECT_EQ(answerer.Seen()[0].buttons, (QStringList{"OK", QString::fromUtf8("Mégse")}));
}

TEST_F(StandardTextsTest, MessageBoxOkFollowsTheTranslation) {
  answerer.PressOk();
  QtDialogs().ShowMessage(&window, QString::fromUtf8("Nem megfelelő érték: x"));
  ASSERT_EQ(answerer.Seen().size(), 1u);
  EXPECT_EQ(answerer.Seen()[0].buttons,
            QStringList{QCoreApplication::translate("QPlatformTheme", "OK")});
}

TEST_F(StandardTextsTest, SaveFileDialogIsHungarian) {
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
  QApplication::sendEvent(&edit, &click);

  auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
  ASSERT_NE(menu, nullptr) << "no context menu opened";
  QStringList entries;
  for (const QAction* action : menu->actions()) {
    if (!action->isSeparator()) entries << EntryText(action);
  }
  menu->close();
  for (const char* expected : {"Visszavonás", "Kivágás", "Másolás", "Beillesztés", "Törlés"}) {
    EXPECT_TRUE(entries.contains(QString::fromUtf8(expected)))
        << expected << " missing from: " << entries.join(", ").toStdString();
  }
}

}  // namespace
