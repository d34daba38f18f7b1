// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What the help, change-log and about windows share: a dialog border (fixed
// size, a title bar with only the close box), the owner's window font, the
// button-face background, and a place in the middle of the screen (unless
// the window chooses its own).
#include <QDialog>

class InfoWindow : public QDialog {
  Q_OBJECT
public:
  InfoWindow(QWidget* owner, const char* name, const QString& caption, QSize clientSize);

protected:
  void showEvent(QShowEvent* event) override;
  // Places the window as it is shown: by default in the middle of the
  // screen, at the first showing only.
  virtual void PlaceOnShowing();
  // The frame the window manager puts around the owner: the best guess of
  // this window's own before it has been drawn.
  QMargins OwnerFrame() const;

private:
  void CentreOnScreen();
  bool placed_ = false;
};
