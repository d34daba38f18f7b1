// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/sound_log.h"

#include <string_view>

#include "sound/sound_log.h"

// Warnings and below are off until the rules turn them on.
Q_LOGGING_CATEGORY(lcSound, "kvintala.sound", QtCriticalMsg)

namespace {
void ToQtLog(std::string_view line) {
  qCWarning(lcSound).noquote() << QString::fromUtf8(line.data(), static_cast<qsizetype>(line.size()));
}
}  // namespace

void InstallSoundLog() { SetSoundLogSink(&ToQtLog); }
