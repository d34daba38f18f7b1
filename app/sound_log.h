// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The sound engine's failures in Qt's logging, category "kvintala.sound".
// Silent unless enabled, e.g. QT_LOGGING_RULES="kvintala.sound=true": then
// every failed call to the sound server leaves a line with the server's own
// error text, for a bug report.
#include <QLoggingCategory>

Q_DECLARE_LOGGING_CATEGORY(lcSound)

// Routes the player's log lines (sound/sound_log.h) into lcSound.
void InstallSoundLog();
