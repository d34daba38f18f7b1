// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/save_wave.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>

#include "app/main_window.h"
#include "app/wave_file_name.h"
#include "image/wave_image.h"
#include "files/atomic_file.h"
#include "format/output_channels.h"
#include "widgets/dialogs.h"

// Reads the header first to learn the data length, then copies header and data in one go, so room
// in the image past the announced data stays out of the file.
std::vector<std::uint8_t> LoopedWavBytes(const LoopImage& image) {
  std::array<std::uint8_t, wav::kHeaderSize> header{};
  image.CopyOut(0, header);
  // The announced length is capped at what the image holds past its header: 96000 announced over
  // 1000 data bytes gives 1000. The image must be at least kHeaderSize long, or the subtraction
  // wraps.
  const std::size_t dataLength =
      std::min<std::size_t>(wav::ReadLe32(header, wav::kDataLength), image.Size() - wav::kHeaderSize);
  std::vector<std::uint8_t> bytes(wav::kHeaderSize + dataLength);
  image.CopyOut(0, bytes);
  return bytes;
}

std::vector<std::uint8_t> HeardWavBytes(const LoopImage& image, OutputChannels channels) {
  return wav::WavFileOnChannel(LoopedWavBytes(image), channels);
}

QString SaveFailureReason(int error) {
  switch (error) {
    case ENOSPC: return QCoreApplication::translate("WaveSaver", "Nincs elég szabad hely a lemezen.");
    case EDQUOT: return QCoreApplication::translate("WaveSaver", "Betelt a felhasználó lemezkvótája.");
    case EROFS: return QCoreApplication::translate("WaveSaver", "A fájlrendszer csak olvasható.");
    case EACCES:
    case EPERM: return QCoreApplication::translate("WaveSaver", "Nincs jogosultság a fájl írásához.");
    case ENOENT:
    case ENOTDIR: return QCoreApplication::translate("WaveSaver", "A mappa nem létezik.");
    case EFBIG: return QCoreApplication::translate("WaveSaver", "A fájl túl nagy: nagyobb a megengedett fájlméretnél.");
    // strerror answers in the locale's 8-bit encoding, hence fromLocal8Bit.
    default: return QString::fromLocal8Bit(std::strerror(error));
  }
}

WaveSaver::WaveSaver(Dialogs& dialogs) : dialogs_(dialogs), folder_(QDir::homePath()) {}

void WaveSaver::Save(QWidget* parent, const LoopImage& image, OutputChannels channels,
                     const QString& defaultName) {
  const QString path = dialogs_.SaveFileName(parent, QCoreApplication::translate("WaveSaver", "Mentés WAV-fájlként"),
                                             QDir(folder_).filePath(defaultName),
                                             QCoreApplication::translate("WaveSaver", "WAV-fájlok (*.wav)"));
  // An empty path means that no file was chosen: nothing is written and folder_ keeps its value.
  if (path.isEmpty()) return;
  // Set before the write, so the next dialog opens here even if this write fails.
  folder_ = QFileInfo(path).absolutePath();
  const std::vector<std::uint8_t> bytes = HeardWavBytes(image, channels);
  if (const int error = files::WriteFileAtomically(QFile::encodeName(path).toStdString(), bytes)) {
    // The two-argument arg() fills both places in one pass, so a "%2" inside the path is not taken
    // for the reason's place.
    dialogs_.ShowMessage(parent, QCoreApplication::translate("WaveSaver", "A fájl nem menthető: %1\n%2")
                                     .arg(QDir::toNativeSeparators(path), SaveFailureReason(error)));
  }
}

void MainWindow::SaveWave() {
  // The signal is needed as well as the image, because the offered name is made from it.
  if (!image_ || !loopSignal_) return;
  saver_.Save(this, CurrentLoop(), channels_, WaveFileName(*loopSignal_, sampleRate_));
}
