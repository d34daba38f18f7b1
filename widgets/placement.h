// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Controls at the pixel positions of the window's design: the window is a
// fixed-size dialog-like form, so neither it nor its pages use layouts.  Each
// control gets its object name here, by which screenshots and tests find it.
#include <QFont>
#include <QRect>
#include <QString>

class ClickLabel;
class QGroupBox;
class QLabel;
class QToolButton;
class QWidget;

template <typename W>
W* Place(W* widget, const char* name, QRect geometry) {
  widget->setObjectName(name);
  widget->setGeometry(geometry);
  return widget;
}

// The fixed-pitch face of the frequency captions and readouts.
QFont CourierNew(int pixels, bool bold = false);
QLabel* MakeLabel(QWidget* parent, const char* name, const QString& caption, QRect geometry,
                  Qt::Alignment alignment = Qt::AlignLeft);
QGroupBox* MakeFrame(QWidget* parent, const char* name, const QString& caption, QRect geometry);
// A flat button that never takes the focus.
QToolButton* MakeSpeedButton(QWidget* parent, const char* name, const QString& caption, QRect geometry);
ClickLabel* MakeClickLabel(QWidget* parent, const char* name, const QString& caption, QRect geometry);
