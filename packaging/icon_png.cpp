// SPDX-License-Identifier: GPL-3.0-or-later
// Renders the scalable icon to the PNG sizes of the hicolor theme, so that
// the small icons are always the same drawing as the scalable one.
//   kvintala-icon-png ICON.svg OUTDIR SIZE...  writes OUTDIR/SIZE/kvintala.png
#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QSvgRenderer>
#include <cstdio>

namespace {

bool WriteSize(QSvgRenderer& icon, const QString& outDir, int size) {
  QImage picture(size, size, QImage::Format_ARGB32_Premultiplied);
  picture.fill(Qt::transparent);
  QPainter painter(&picture);
  painter.setRenderHint(QPainter::Antialiasing);
  icon.render(&painter);
  painter.end();
  const QString dir = outDir + '/' + QString::number(size);
  return QDir().mkpath(dir) && picture.save(dir + "/kvintala.png", "PNG");
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 4) {
    std::fputs("usage: kvintala-icon-png ICON.svg OUTDIR SIZE...\n", stderr);
    return 2;
  }
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  QSvgRenderer icon(QString::fromLocal8Bit(argv[1]));
  if (!icon.isValid()) {
    std::fprintf(stderr, "kvintala-icon-png: cannot read %s\n", argv[1]);
    return 1;
  }
  for (int i = 3; i < argc; ++i) {
    const int size = QString::fromLocal8Bit(argv[i]).toInt();
    if (size <= 0 || !WriteSize(icon, QString::fromLocal8Bit(argv[2]), size)) {
      std::fprintf(stderr, "kvintala-icon-png: cannot write the %s px icon\n", argv[i]);
      return 1;
    }
  }
  return 0;
}
