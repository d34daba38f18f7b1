// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The about box (TForm4): the program's name and version, its licence, a picture, the
// maker's web address (a link) and e-mail address (copied from a pop-up menu).
// The two addresses are build settings (KVINTALA_WEB_HOST, KVINTALA_MAIL_ADDRESS).
#include "info/info_window.h"

class QAction;
class QFrame;
class QLabel;
class QMenu;
class QPushButton;
class ClickLabel;

class TForm4 : public InfoWindow {
  Q_OBJECT
public:
  explicit TForm4(QWidget* owner);

  // Opens http:// and the web address through the desktop; whether anything
  // handled it is not looked at.
  void Label4Click();
  // Puts the e-mail address, exactly as shown, on the clipboard.
  void Msol1Click();

  QFrame* Panel1 = nullptr;
  QLabel* Label1 = nullptr;
  QLabel* Label2 = nullptr;
  QFrame* Bevel1 = nullptr;
  QLabel* Image1 = nullptr;
  ClickLabel* Label4 = nullptr;
  QLabel* Label5 = nullptr;
  QPushButton* Button1 = nullptr;
  QMenu* PopupMenu1 = nullptr;
  QAction* Msol1 = nullptr;

protected:
  void keyPressEvent(QKeyEvent* event) override;

private:
  void CreateLabels();
  void CreateButton();
  void ShowPopupMenu1(const QPoint& at);
};

// The window while it is shown, otherwise null.
extern TForm4* Form4;
