// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Loops the in-memory WAV image through the sound server (PulseAudio, or
// PipeWire through its PulseAudio interface).  Qt-free.
//
// It reads the image live, chunk by chunk under the image's own lock, and
// keeps a generous buffer queued at the server so that a stall of the machine
// does not run it dry; when the samples are rewritten in place, what is queued
// but not yet heard is rewritten from the server's read position, so the
// change is heard at the output's own latency.  A missing or lost server, or a
// removed output device, is normal: the wanted loop starts again by itself.
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

#include "sound/sound_output.h"

class LoopPlayer final : public SoundOutput {
public:
  LoopPlayer();
  ~LoopPlayer() override;  // stops the stream before anything it reads can go away
  LoopPlayer(const LoopPlayer&) = delete;
  LoopPlayer& operator=(const LoopPlayer&) = delete;

  // Starts looping the image from its first sample, replacing whatever plays.
  // Format and extent come from the image's header at this moment.  Returns at
  // once; never blocks on the server.
  void PlayLoop(const LoopImage& image) override;

  // Ends whatever plays; does nothing when nothing plays.  When it returns,
  // the player no longer reads the image.
  void Stop() override;

  void SamplesRewritten() override;
  void SetVolumeLevel(std::uint16_t level) override;
  std::optional<std::uint16_t> ReadVolumeLevel() override;
  OutputPath CurrentOutputPath() const override;
  void SetOutputPathListener(std::function<void(const OutputPath&)> changed) override;

  // For tests, tools and diagnostics.
  bool IsConnected() const;   // context ready
  bool IsStreaming() const;   // a playback stream exists and is ready
  int ConnectAttempts() const;  // contexts created so far
  std::chrono::milliseconds TargetBuffer() const;  // what the player keeps queued now
  int Underflows() const;  // times the server found the queue empty
  // The playing stream's level as last set or reported, like ReadVolumeLevel
  // but without keeping it for later streams.
  std::optional<std::uint16_t> KnownVolumeLevel() const;
  // Runs at the start of every write request on the sound thread, which it
  // holds for as long as it runs: a test stalls the player with it.
  void SetWriteHookForTest(std::function<void()> hook);

private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};
