// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Where the sound engine reports what failed: one line per failure, such as
// "stream write: Bad state", so that a user's bug report can carry a trace.
// Qt-free: the program installs a sink that routes the lines into its logging
// (the category "kvintala.sound"); without a sink they are dropped.
#include <string_view>

// Runs on the thread that failed (mostly the sound server's loop thread, with
// the player's lock held): it must be quick and must not call the player.
using SoundLogSink = void (*)(std::string_view line);

// Any thread, any time; nullptr drops the lines again.
void SetSoundLogSink(SoundLogSink sink);

// "`what`: " and the server's own text for `error` (pa_strerror).
void LogSoundFailure(std::string_view what, int error);

struct pa_context;
struct pa_operation;
struct pa_stream;

// The same with the error of the stream's context.
void LogStreamFailure(std::string_view what, pa_stream* stream);

// An operation whose outcome arrives in its callback, if any, is let go; one
// that could not even be sent (nullptr) is logged as `what` failing.
void ForgetOperation(pa_operation* operation, std::string_view what, pa_context* context);
