// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What the window needs of a sound player: loop the image, stop, tell it that
// samples changed in place, the volume of its own stream, and the way its
// sound takes to the output device.  The real one is LoopPlayer; tests of
// the window may count the calls instead.
#include <cstdint>
#include <functional>
#include <optional>

#include "format/output_channels.h"
#include "sound/model/output_path.h"

class LoopImage;

class SoundOutput {
public:
  virtual ~SoundOutput() = default;
  // Starts looping the image from its first sample, replacing whatever plays
  // (what plays fades out first, without a click).
  virtual void PlayLoop(const LoopImage& image) = 0;
  // Ends whatever plays, with a fade-out; afterwards the image is no longer
  // read.
  virtual void Stop() = 0;
  // The samples of the loop were rewritten in place: the new ones are heard
  // at once, crossfaded at the place of the loop that plays.
  virtual void SamplesRewritten() {}
  // The place in the loop last handed over by PlayLoop (a sample index, 0
  // at its first sample) that the device plays now: the stream's read
  // position plus the latency the server reports.  Nothing while no stream
  // plays that loop, or before the server has said where it is.  A look-up,
  // never a wait.
  virtual std::optional<std::uint64_t> HeardLoopSample() const { return std::nullopt; }
  // Fades out what plays and stays silent until the next PlayLoop.
  virtual void Silence() {}
  // The output channels that carry the loop; a change is heard at once, at
  // the place of the loop that plays.
  virtual void SetChannels(OutputChannels) {}

  // The playback volume of the player's own stream, as a channel level
  // 0..65535 on every channel.  Applied to the stream that plays and kept for
  // every later one.  Never waits for the server.
  virtual void SetVolumeLevel(std::uint16_t) {}
  // The loudest channel of the playing stream's volume as the server last
  // reported it, or nothing when no stream plays.  A look-up, never a wait;
  // the level read is kept for later streams as if set.
  virtual std::optional<std::uint16_t> ReadVolumeLevel() { return std::nullopt; }

  // The way to the output device as the server last reported it.  A
  // look-up, never a wait.
  virtual OutputPath CurrentOutputPath() const { return {}; }
  // `changed` runs on the player's own thread with each new state of that
  // way, in order; it must only hand the news on.  Replaces the one set
  // before (nullptr: none); once this returns, the old one no longer runs.
  virtual void SetOutputPathListener(std::function<void(const OutputPath&)>) {}
};
