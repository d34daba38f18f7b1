// SPDX-License-Identifier: GPL-3.0-or-later
#include "sound/sound_log.h"

#include <pulse/context.h>
#include <pulse/error.h>
#include <pulse/operation.h>
#include <pulse/stream.h>

#include <atomic>
#include <string>

namespace {
// Turns failures into single lines of text and hands them to one process-wide sink, which is
// atomic because any thread may replace it while another logs.
std::atomic<SoundLogSink> installedSink{nullptr};
}  // namespace

void SetSoundLogSink(SoundLogSink sink) { installedSink = sink; }

void LogSoundFailure(std::string_view what, int error) {
  // Copied once, so that a sink removed after the test cannot become a null call.
  const SoundLogSink sink = installedSink;
  if (!sink) return;
  std::string line(what);
  line += ": ";
  line += pa_strerror(error);
  sink(line);
}

void LogStreamFailure(std::string_view what, pa_stream* stream) {
  LogSoundFailure(what, pa_context_errno(pa_stream_get_context(stream)));
}

void ForgetOperation(pa_operation* operation, std::string_view what, pa_context* context) {
  // Dropping the reference does not cancel the operation; its callback still runs.
  if (operation)
    pa_operation_unref(operation);
  else
    LogSoundFailure(what, pa_context_errno(context));
}
