// SPDX-License-Identifier: GPL-3.0-or-later
#include "widgets/placement.h"

#include <QLabel>
#include <QToolButton>

#include "widgets/click_label.h"
#include "widgets/group_box.h"

// Each maker creates its widget under the given parent, which then owns it, sets what differs from
// Qt's defaults and hands it to Place for the object name and geometry.
QFont CourierNew(int pixels, bool bold) {
  QFont font("Courier New");
  font.setPixelSize(pixels);
  font.setBold(bold);
  return font;
}

QLabel* MakeLabel(QWidget* parent, const char* name, const QString& caption, QRect geometry,
                  Qt::Alignment alignment) {
  auto* label = new QLabel(caption, parent);
  // setAlignment replaces both axes and QLabel centres vertically by default, so the top flag is
  // added here; callers pass only a horizontal one.
  label->setAlignment(alignment | Qt::AlignTop);
  return Place(label, name, geometry);
}

QGroupBox* MakeFrame(QWidget* parent, const char* name, const QString& caption, QRect geometry) {
  return Place(new GroupBox(caption, parent), name, geometry);
}

QToolButton* MakeSpeedButton(QWidget* parent, const char* name, const QString& caption, QRect geometry) {
  auto* button = new QToolButton(parent);
  button->setText(caption);
  // Without this a click would take the focus from the control being edited.
  button->setFocusPolicy(Qt::NoFocus);
  return Place(button, name, geometry);
}

ClickLabel* MakeClickLabel(QWidget* parent, const char* name, const QString& caption, QRect geometry) {
  auto* label = new ClickLabel(caption, parent);
  label->setCursor(Qt::PointingHandCursor);
  return Place(label, name, geometry);
}
