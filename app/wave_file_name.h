// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The file name the save dialog offers for a signal: plain ASCII, so that it
// survives any file system and shell, naming the signal, its settings and the
// sample rate, e.g. "szinusz_1000Hz_48000.wav" or "dual_60_7000_4-1_48000.wav";
// in English "sine_1000Hz_48000.wav".
#include <QString>
#include <cstdint>

#include "synth/core/signals.h"

QString WaveFileName(const synth::Signal& signal, std::int32_t sampleRate);
