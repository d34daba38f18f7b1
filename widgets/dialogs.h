// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The window's modal boxes, behind an interface so that tests can answer them
// (tests/support/fake_dialogs.h scripts them; tests/support/modal_answerer.h
// answers the real ones).
#include <QString>

class QWidget;

class Dialogs {
public:
  virtual ~Dialogs() = default;
  // Modal message box with one OK button, titled with the application title
  // (QGuiApplication::applicationDisplayName()).
  virtual void ShowMessage(QWidget* parent, const QString& text) = 0;
  // Modal input box: caption, prompt line, one edit field of up to 255
  // characters pre-filled with defaultText, which starts out selected; OK and
  // Cancel.  Returns the edited text on OK, defaultText unchanged on Cancel
  // (also when closed by the close box or Escape).
  virtual QString InputBox(QWidget* parent, const QString& caption,
                           const QString& prompt, const QString& defaultText) = 0;
  // Modal save-file dialog titled caption, opening at startPath (a folder and
  // the file name offered) and listing the files that filter names ("WAV-fájlok
  // (*.wav)"); it asks before replacing a file.  Returns the chosen path, or an
  // empty string on Cancel.
  virtual QString SaveFileName(QWidget* parent, const QString& caption, const QString& startPath,
                               const QString& filter) = 0;
};

// The real boxes: a QMessageBox without an icon, a small QDialog (a label, a
// QLineEdit and a QDialogButtonBox with OK and Cancel), and Qt's own file
// dialog rather than the desktop's, so its texts are in the program's
// language (widgets/language.h); it writes nothing to the user's settings.  All run their
// own event loop until closed.
Dialogs& QtDialogs();

// The box that refuses a typed value: "Nem megfelelő érték: TEXT".
void ShowWrongValue(Dialogs& dialogs, QWidget* parent, const QString& text);
