// SPDX-License-Identifier: GPL-3.0-or-later
#include "widgets/dialogs.h"

#include <QGuiApplication>
#include <QLabel>
#include <QDir>
#include <QFile>
#include <QMessageBox>
#include <QSettings>
#include <QTemporaryDir>
#include <QTimer>
#include <QWidget>

#include <gtest/gtest.h>

#include "tests/support/fake_dialogs.h"
#include "tests/support/modal_answerer.h"

namespace {

const QString kCaption = QString::fromUtf8("Beállítás");
const QString kPrompt = QString::fromUtf8("Új frekvencia (Hz):");

// GoogleTest builds a new fixture for each test, so the counts taken from Seen() cover that test's
// dialogs alone.
class QtDialogsTest : public ::testing::Test {
protected:
  QString AskFrequency(const QString& defaultText = "1000") {
    return QtDialogs().InputBox(&window, kCaption, kPrompt, defaultText);
  }

  QWidget window;
  ModalAnswerer answerer;
};

TEST_F(QtDialogsTest, MessageHasTheApplicationTitleTheTextAndOnlyOk) {
  const QString text = QString::fromUtf8("Nem megfelelő érték: 12a");
  answerer.PressOk();
  QtDialogs().ShowMessage(&window, text);
  // Fatal on purpose: the next line indexes element 0, which must exist.
  ASSERT_EQ(answerer.Seen().size(), 1u);
  const SeenDialog& seen = answerer.Seen()[0];
  // Without this, an unset application name would let two empty titles compare equal below.
  EXPECT_FALSE(QGuiApplication::applicationDisplayName().isEmpty());
  EXPECT_EQ(seen.title, QGuiApplication::applicationDisplayName());
  EXPECT_EQ(seen.text, text);
  EXPECT_EQ(seen.buttons, QStringList{"OK"});
  EXPECT_FALSE(seen.hasField);
}

TEST_F(QtDialogsTest, MessageShowsTypedMarkupAsPlainText) {
  // A zero timer fires only when an event loop runs, here the one inside the open message box, so
  // the lambda finds the box while ShowMessage() is still waiting.
  QTimer::singleShot(0, [] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    // A fatal failure here leaves only the lambda; the test body carries on.
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->textFormat(), Qt::PlainText);
  });
  answerer.PressOk();
  QtDialogs().ShowMessage(&window, QString::fromUtf8("Nem megfelelő érték: <b>1"));
}

TEST_F(QtDialogsTest, MessagesOneAfterTheOther) {
  answerer.PressOk().PressOk();
  QtDialogs().ShowMessage(&window, "first");
  QtDialogs().ShowMessage(&window, "second");
  ASSERT_EQ(answerer.Seen().size(), 2u);
  EXPECT_EQ(answerer.Seen()[0].text, "first");
  EXPECT_EQ(answerer.Seen()[1].text, "second");
}

TEST_F(QtDialogsTest, InputBoxShowsCaptionPromptAndSelectedDefault) {
  answerer.PressOk();
  EXPECT_EQ(AskFrequency(), "1000");
  ASSERT_EQ(answerer.Seen().size(), 1u);
  const SeenDialog& seen = answerer.Seen()[0];
  EXPECT_EQ(seen.title, kCaption);
  EXPECT_EQ(seen.text, kPrompt);
  ASSERT_TRUE(seen.hasField);
  EXPECT_EQ(seen.fieldText, "1000");
  EXPECT_EQ(seen.selectedText, "1000");
  // This limit is why 300 typed characters come back as 255 in InputBoxReturnsWhatOkConfirms.
  EXPECT_EQ(seen.maxLength, 255);
  EXPECT_TRUE(seen.buttons.contains("OK"));
  EXPECT_TRUE(seen.buttons.contains("Cancel"));
  EXPECT_EQ(seen.buttons.size(), 2);
}

TEST_F(QtDialogsTest, InputBoxReturnsWhatOkConfirms) {
  // The first member of an answer is typed at the selected default, the second sets the whole
  // field. There {} leaves the field alone while "" empties it, so the third row expects "" and
  // not "1000".
  const struct {
    ModalAnswer answer;
    QString result;
  } cases[] = {
      {{"440", {}, ModalAction::Ok}, "440"},  // typing replaces the selected default
      {{QString(300, u'7'), {}, ModalAction::Ok}, QString(255, u'7')},
      {{{}, "", ModalAction::Ok}, ""},
      {{{}, QString::fromUtf8("$3E8 ő"), ModalAction::Ok}, QString::fromUtf8("$3E8 ő")},
  };
  for (const auto& c : cases) {
    answerer.Answer(c.answer);
    EXPECT_EQ(AskFrequency(), c.result);
  }
}

TEST_F(QtDialogsTest, InputBoxReturnsTheDefaultWhenNotConfirmed) {
  for (ModalAction action : {ModalAction::Cancel, ModalAction::Escape, ModalAction::CloseBox}) {
    // Typing 440 before each dismissal shows that the edited text is dropped and the default "20"
    // comes back.
    answerer.Answer({"440", {}, action});
    EXPECT_EQ(AskFrequency("20"), "20") << int(action);
  }
  EXPECT_EQ(answerer.Seen().size(), 3u);
}

// Qt's own file dialog at the folder and name offered; a name typed without
// the offered suffix gets it.
TEST_F(QtDialogsTest, SaveFileNameReturnsTheChosenPathOrNothing) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QString offered = dir.filePath("szinusz_1000Hz_48000.wav");
  // The first row confirms the offer untouched. "proba.WAV" already has the suffix, so it keeps
  // its capitals. A dismissed dialog gives an empty string, unlike InputBox(), which gives its
  // default.
  const struct {
    ModalAnswer answer;
    QString result;
  } cases[] = {
      {{}, offered},
      {{{}, "proba", ModalAction::Ok}, dir.filePath("proba.wav")},
      {{{}, "proba.WAV", ModalAction::Ok}, dir.filePath("proba.WAV")},
      {{{}, {}, ModalAction::Cancel}, ""},
      {{{}, {}, ModalAction::Escape}, ""},
  };
  for (const auto& c : cases) {
    answerer.Answer(c.answer);
    EXPECT_EQ(QtDialogs().SaveFileName(&window, "Mentés WAV-fájlként", offered, "WAV-fájlok (*.wav)"),
              c.result);
  }
  ASSERT_EQ(answerer.Seen().size(), std::size(cases));
  const SeenDialog& seen = answerer.Seen()[0];
  EXPECT_EQ(seen.title, "Mentés WAV-fájlként");
  // The field holds the bare file name; the folder part of the offered path only decides where the
  // dialog opens.
  EXPECT_EQ(seen.fieldText, "szinusz_1000Hz_48000.wav");
  EXPECT_EQ(seen.buttons.size(), 2);
}

// Neither a cancelled nor a confirmed save dialog writes to the user's home
// (Qt's file dialog keeps its history in ~/.config/QtProject.conf unless told
// otherwise): the program saves nothing between runs.
TEST_F(QtDialogsTest, SaveFileDialogWritesNothingToTheHome) {
  QTemporaryDir home;
  // The chosen file lies outside the home folder, so anything found in the home came from the
  // dialog's own bookkeeping.
  QTemporaryDir target;
  ASSERT_TRUE(home.isValid() && target.isValid());
  const QByteArray savedHome = qgetenv("HOME");
  qputenv("HOME", QFile::encodeName(home.path()));
  // XDG_CONFIG_HOME takes precedence over ~/.config; left set, it would send the settings
  // elsewhere and the final check would prove nothing.
  qunsetenv("XDG_CONFIG_HOME");
  // Qt looks up the settings' folder once a process; each CTest case has a
  // process of its own.
  if (!QSettings(QSettings::UserScope, "QtProject").fileName().startsWith(home.path()))
    GTEST_SKIP() << "settings were looked up earlier in this process: run this case alone";

  const QString offered = target.filePath("szinusz_1000Hz_48000.wav");
  answerer.Answer({{}, {}, ModalAction::Cancel});
  EXPECT_EQ(QtDialogs().SaveFileName(&window, "Mentés WAV-fájlként", offered, "WAV-fájlok (*.wav)"), "");
  answerer.Answer({});
  EXPECT_EQ(QtDialogs().SaveFileName(&window, "Mentés WAV-fájlként", offered, "WAV-fájlok (*.wav)"), offered);
  EXPECT_EQ(answerer.Seen().size(), 2u);
  // The environment belongs to the whole process, so HOME is put back before the check, which uses
  // the path kept in home.
  qputenv("HOME", savedHome);
  // Hidden is needed because .config starts with a dot and would not be listed otherwise. Joining
  // the names makes a failure print what was written.
  EXPECT_EQ(QDir(home.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden).join(' ').toStdString(),
            "");
}

// Queued answers are taken in call order: the first call gets "440", the cancelled second one
// returns its own default "20", as the real dialog does.
TEST(FakeDialogsTest, ScriptedAnswersAndRecords) {
  FakeDialogs dialogs;
  dialogs.QueueOk("440");
  dialogs.QueueCancel();
  EXPECT_EQ(dialogs.InputBox(nullptr, "Beállítás", "a", "1000"), "440");
  EXPECT_EQ(dialogs.InputBox(nullptr, "Beállítás", "b", "20"), "20");
  dialogs.ShowMessage(nullptr, "m");
  ASSERT_EQ(dialogs.inputs.size(), 2u);
  EXPECT_EQ(dialogs.inputs[1].prompt, "b");
  EXPECT_EQ(dialogs.inputs[1].defaultText, "20");
  EXPECT_EQ(dialogs.messages, std::vector<QString>{"m"});
}

}  // namespace
