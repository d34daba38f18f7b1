// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Loops the in-memory WAV image through the sound server (PulseAudio, or
// PipeWire through its PulseAudio interface).  Qt-free.
//
// It keeps its own copy of the loop, read from the image when told to (an
// image that keeps its samples unmoved for it, a sweep's, it reads in place
// and holds a share in instead), and keeps a generous buffer queued at the
// server so that a stall of the machine does not run it dry.  Every change
// (a new loop, new samples, a stop) is written over what is queued from the
// server's read position, so it is heard at the output's own latency, and
// ramped there: the old signal fades out over at most 5 ms and the new loop
// follows bit-exact.  One stream serves every change of the same rate and
// channels.  A missing or lost server, or a removed output device, is
// normal: the wanted loop starts again by itself.
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

#include "sound/model/sound_output.h"

class LoopPlayer final : public SoundOutput {
public:
  LoopPlayer();
  // Fades out what plays and waits until the fade has played (as at a speaker
  // off; at most half a second), then stops the stream before anything it
  // reads can go away: the program's end is never heard as a cut.
  ~LoopPlayer() override;
  LoopPlayer(const LoopPlayer&) = delete;
  LoopPlayer& operator=(const LoopPlayer&) = delete;

  // Starts looping the image from its first sample, replacing whatever plays
  // after a fade-out; a loop of another rate gets a new stream.  Format and
  // extent come from the image's header at this moment, the samples are
  // copied now, or read in place from now on where the image offers them so
  // (LoopImage::SamplesInPlace): only those final now, the rest is silence.
  // Returns at once; never blocks on the server.
  void PlayLoop(const LoopImage& image) override;

  // Fades out whatever plays and then ends its stream; does nothing when
  // nothing plays.  When it returns, the player no longer reads the image.
  void Stop() override;

  // Copies the loop's samples again (same format and length); of an image
  // read in place, takes the samples final now, without a copy.
  void SamplesRewritten() override;
  std::optional<std::uint64_t> HeardLoopSample() const override;
  void Silence() override;
  // Left or right: a two-channel stream replaces the mono one (and back),
  // taking the loop up where the old stream faded out.
  void SetChannels(OutputChannels channels) override;
  void SetVolumeLevel(std::uint16_t level) override;
  std::optional<std::uint16_t> ReadVolumeLevel() override;
  OutputPath CurrentOutputPath() const override;
  void SetOutputPathListener(std::function<void(const OutputPath&)> changed) override;

  // For tests, tools and diagnostics.
  bool IsConnected() const;   // context ready
  bool IsStreaming() const;   // a playback stream exists and is ready
  int ConnectAttempts() const;  // contexts created so far
  int StreamsOpened() const;    // playback streams asked of the server so far
  std::chrono::milliseconds TargetBuffer() const;  // what the player keeps queued now
  int Underflows() const;  // times the server found the queue empty
  // The stream's regular timing updates that reached the change planner.
  int TimingUpdatesHeard() const;
  // Server events on the player's own stream, and the questions about it
  // sent back (the volume and the output path share each answer).
  int SinkInputEvents() const;
  int SinkInputQueries() const;
  // Every change asked for has been written to the stream: none waits for
  // the server's read position.
  bool ChangesWritten() const;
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
