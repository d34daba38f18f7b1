// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// "Mentés WAV-fájlként…": the sound image, as the player loops it, written to
// a file the user picks.  The image is only read, so the loop plays on.
#include <QString>
#include <cstdint>
#include <vector>

class Dialogs;
class QWidget;
class WaveImage;

// The 44-byte header and exactly the data length it announces: the bytes
// kvintala-render writes for the same signal and rate.
std::vector<std::uint8_t> LoopedWavBytes(const WaveImage& image);

// The save command: asks for a file name, starting in the folder used last in
// this run (the home folder at first), and writes the image there whole
// (files/atomic_file.h); a failure is reported in a message box with the
// system's reason.
class WaveSaver {
public:
  explicit WaveSaver(Dialogs& dialogs);
  void Save(QWidget* parent, const WaveImage& image, const QString& defaultName);

private:
  Dialogs& dialogs_;
  QString folder_;
};
