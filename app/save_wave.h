// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// "Mentés WAV-fájlként…": the sound image, as the player loops it, written to
// a file the user picks.  The image is only read, so the loop plays on.
#include <QString>
#include <cstdint>
#include <vector>

#include "format/output_channels.h"

class Dialogs;
class QWidget;
class LoopImage;

// The 44-byte header and exactly the data length it announces: the bytes
// kvintala-render writes for the same signal and rate.
std::vector<std::uint8_t> LoopedWavBytes(const LoopImage& image);

// What is heard, as a file: the looped bytes on both channels (mono), or on
// one side of a stereo file with silence on the other, exactly as
// `kvintala-render --channel left|right` writes it.
std::vector<std::uint8_t> HeardWavBytes(const LoopImage& image, OutputChannels channels);

// Why a file could not be written, for the message box: the common causes
// in Hungarian, whatever the desktop's language (the rest of the window is
// Hungarian too); any other errno in the system's own words (strerror).
QString SaveFailureReason(int error);

// The save command: asks for a file name, starting in the folder used last in
// this run (the home folder at first), and writes what is heard there whole
// (files/atomic_file.h); a failure is reported in a message box with its
// reason (SaveFailureReason).
class WaveSaver {
public:
  explicit WaveSaver(Dialogs& dialogs);
  void Save(QWidget* parent, const LoopImage& image, OutputChannels channels, const QString& defaultName);

private:
  Dialogs& dialogs_;
  QString folder_;
};
