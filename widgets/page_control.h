// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A page control with the classic geometry and colour: each sheet sits 4 px in
// from the control's left, right and bottom edges (a 309-wide control holds a
// 301-wide sheet), the pane and the selected tab have the window's
// button-face colour, so the sunken and raised edges on a sheet show, and the
// tabs are narrow enough for five short captions in 309 px.  It is no tab
// stop: the keyboard goes to the controls on the sheets.
#include <QTabWidget>

class PageControl : public QTabWidget {
  Q_OBJECT
public:
  explicit PageControl(QWidget* parent = nullptr);

  // Sheets are inset this far from the left, right and bottom edges.
  static constexpr int kSheetInset = 4;
};
