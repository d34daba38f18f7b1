// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/save_wave.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <cstring>

#include "app/form1.h"
#include "app/wave_file_name.h"
#include "image/wave_image.h"
#include "files/atomic_file.h"
#include "widgets/dialogs.h"

std::vector<std::uint8_t> LoopedWavBytes(const WaveImage& image) {
  const std::size_t dataLength = std::min<std::size_t>(image.Read32(wav::kDataLength), WaveImage::kMaxDataLength);
  std::vector<std::uint8_t> bytes(WaveImage::kHeaderSize + dataLength);
  image.CopyOut(0, bytes);
  return bytes;
}

WaveSaver::WaveSaver(Dialogs& dialogs) : dialogs_(dialogs), folder_(QDir::homePath()) {}

void WaveSaver::Save(QWidget* parent, const WaveImage& image, const QString& defaultName) {
  const QString path = dialogs_.SaveFileName(parent, "Mentés WAV-fájlként",
                                             QDir(folder_).filePath(defaultName),
                                             "WAV-fájlok (*.wav)");
  if (path.isEmpty()) return;
  folder_ = QFileInfo(path).absolutePath();
  if (const int error = files::WriteFileAtomically(QFile::encodeName(path).toStdString(), LoopedWavBytes(image))) {
    dialogs_.ShowMessage(parent, "A fájl nem menthető: " + QDir::toNativeSeparators(path) + "\n" +
                                     QString::fromLocal8Bit(std::strerror(error)));
  }
}

void TForm1::MentsWAVfjlknt1Click() {
  if (!WaveImage || !LoopSignal) return;
  Saver.Save(this, *WaveImage, QString::fromStdString(WaveFileName(*LoopSignal, SampleRate)));
}
