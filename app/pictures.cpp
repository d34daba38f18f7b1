// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/pictures.h"

#include <QPainter>
#include <QPainterPath>
#include <cmath>
#include <numbers>

namespace {

// Draws the speaker pictures and the window icon with QPainter, so no image files are needed. Both
// speaker pictures start from the same transparent square and cone, and differ only in what is
// added on the right.
QPixmap Transparent24() {
  QPixmap picture(24, 24);
  picture.fill(Qt::transparent);
  return picture;
}

void DrawCone(QPainter& p) {
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(QPen(Qt::black, 1));
  p.setBrush(QColor(64, 64, 64));
  const QPointF cone[] = {{3, 9}, {7, 9}, {13, 4}, {13, 20}, {7, 15}, {3, 15}};
  p.drawPolygon(cone, 6);
}

}  // namespace

QPixmap SpeakerPicture(bool sounding) {
  QPixmap picture = Transparent24();
  QPainter p(&picture);
  DrawCone(p);
  if (sounding) {
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(QColor(0, 0, 160), 1.5));
    // Qt counts angles in sixteenths of a degree, so each arc spans -45 to +45 degrees, facing
    // right. Radius 10 gives a box from 2 to 22, centred on 12.
    for (int r : {4, 7, 10}) p.drawArc(QRectF(12 - r, 12 - r, 2 * r, 2 * r), -45 * 16, 90 * 16);
  }
  return picture;
}

QPixmap SilentSpeakerPicture() {
  QPixmap picture = Transparent24();
  QPainter p(&picture);
  DrawCone(p);
  // A red cross where the sound lines would be.
  p.setPen(QPen(QColor(208, 0, 0), 2.5, Qt::SolidLine, Qt::RoundCap));
  p.drawLine(QPointF(15.5, 8.5), QPointF(22, 15.5));
  p.drawLine(QPointF(15.5, 15.5), QPointF(22, 8.5));
  return picture;
}

namespace {

QPixmap SineWave(int size) {
  QPixmap picture(size, size);
  picture.fill(Qt::white);
  QPainter p(&picture);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(QPen(QColor(0, 0, 160), size / 16.0 + 0.5));
  QPainterPath wave;
  const double mid = size / 2.0, amplitude = size * 0.38;
  for (int x = 0; x <= size; ++x) {
    // y grows downwards, hence the minus: at size 16, x = 2 is the first crest, at y = 8 - 6.08 =
    // 1.92.
    const double y = mid - amplitude * std::sin(2 * 2 * std::numbers::pi * x / size);
    if (x == 0) wave.moveTo(x, y);
    else wave.lineTo(x, y);
  }
  p.drawPath(wave);
  p.setPen(QPen(Qt::gray, 1));
  // A one-pixel outline covers one pixel more than the given width, so size - 1 keeps it inside.
  p.drawRect(0, 0, size - 1, size - 1);
  return picture;
}

}  // namespace

QIcon SineIcon() {
  QIcon icon;
  icon.addPixmap(SineWave(16));
  icon.addPixmap(SineWave(32));
  return icon;
}
