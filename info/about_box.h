// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The about box: the program's name and version, its licence, a picture, the
// maker's web address (a link) and e-mail address (copied from a pop-up menu).
// The two addresses are build settings (KVINTALA_WEB_HOST, KVINTALA_MAIL_ADDRESS).
#include "info/info_window.h"

class QAction;
class QFrame;
class QLabel;
class QMenu;
class QPushButton;
class ClickLabel;

class AboutBox : public InfoWindow {
  Q_OBJECT
public:
  explicit AboutBox(QWidget* owner);

  // Opens http:// and the web address through the desktop; whether anything
  // handled it is not looked at.
  void OpenWebAddress();
  // Puts the e-mail address, exactly as shown, on the clipboard.
  void CopyMailAddress();

protected:
  void keyPressEvent(QKeyEvent* event) override;

private:
  void CreateLabels(QFrame* panel);
  void CreateButton(QFrame* panel);
  void ShowCopyMenu(const QPoint& at);

  ClickLabel* webAddress_ = nullptr;  // "Label4"
  QLabel* mailAddress_ = nullptr;     // "Label5"
  QPushButton* close_ = nullptr;      // "Button1"
  QMenu* copyMenu_ = nullptr;         // "PopupMenu1", with "Másol"
};
