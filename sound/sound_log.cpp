// SPDX-License-Identifier: GPL-3.0-or-later
#include "sound/sound_log.h"

#include <pulse/error.h>

#include <atomic>
#include <string>

namespace {
std::atomic<SoundLogSink> installedSink{nullptr};
}  // namespace

void SetSoundLogSink(SoundLogSink sink) { installedSink = sink; }

void LogSoundFailure(std::string_view what, int error) {
  const SoundLogSink sink = installedSink;
  if (!sink) return;
  std::string line(what);
  line += ": ";
  line += pa_strerror(error);
  sink(line);
}
