// SPDX-License-Identifier: GPL-3.0-or-later
#include "info/about_picture.h"

#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <cmath>
#include <numbers>

namespace {

// Paints the picture on a 100 x 100 image: a border, the speaker on the left, then the wave to its
// right. The finished drawing is reduced to a palette of 16 greys and returned as a pixmap. Each
// drawing helper sets its own pen and brush, so neither relies on what the painter held before.
void DrawSpeaker(QPainter& p) {
  p.setPen(QPen(QColor(32, 32, 32), 1.5));
  p.setBrush(QColor(96, 96, 96));
  p.drawRect(QRectF(12, 38, 12, 24));  // magnet
  p.setBrush(QColor(160, 160, 160));
  const QPointF cone[] = {{24, 38}, {42, 22}, {42, 78}, {24, 62}};
  p.drawPolygon(cone, 4);
  p.setPen(QPen(QColor(32, 32, 32), 3));
  p.drawLine(QPointF(43, 20), QPointF(43, 80));  // the rim of the cone
}

void DrawSine(QPainter& p) {
  p.setPen(QPen(Qt::black, 2.5, Qt::SolidLine, Qt::RoundCap));
  p.setBrush(Qt::NoBrush);
  QPainterPath wave;
  const double left = 52, right = 94, mid = 50, amplitude = 20;
  for (double x = left; x <= right; x += 0.5) {
    // One and a half periods; the minus turns the first half-wave upwards, as y grows downwards: x
    // = 59 gives sin(pi/2) = 1 and y = 30.
    const double y = mid - amplitude * std::sin(2 * std::numbers::pi * (x - left) / (right - left) * 1.5);
    if (x == left) wave.moveTo(x, y);
    else wave.lineTo(x, y);
  }
  p.drawPath(wave);
}

// The 16 shades a 16-colour bitmap of grey holds.
QList<QRgb> SixteenGreys() {
  QList<QRgb> greys;
  // Steps of 17 reach both ends exactly: 0 * 17 = 0 and 15 * 17 = 255.
  for (int i = 0; i < 16; ++i) greys << qRgb(i * 17, i * 17, i * 17);
  return greys;
}

}  // namespace

QPixmap AboutPicture() {
  QImage drawing(100, 100, QImage::Format_RGB32);
  drawing.fill(QColor(238, 238, 238));
  {
    // The inner block ends the painter before the image is converted.
    QPainter p(&drawing);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(136, 136, 136), 1));
    p.drawRect(QRectF(0.5, 0.5, 99, 99));
    DrawSpeaker(p);
    DrawSine(p);
  }
  return QPixmap::fromImage(
      drawing.convertToFormat(QImage::Format_Indexed8, SixteenGreys(), Qt::ThresholdDither));
}
