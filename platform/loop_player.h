#pragma once
// Loops the in-memory WAV image through the sound server (PulseAudio, or
// PipeWire through its PulseAudio interface).  Qt-free.
//
// One LoopPlayer owns the threaded main loop, the context and the stream.  It
// reads the image live, chunk by chunk under the image's own lock, so samples
// rewritten in place while it loops are heard on the next passes without a
// restart.  A missing or lost server is normal: a start then gives no sound,
// and the player reconnects by itself.
#include <cstdint>
#include <memory>

#include "platform/sound_output.h"

class WaveImage;

class LoopPlayer final : public SoundOutput {
public:
  LoopPlayer();
  ~LoopPlayer();  // stops the stream before anything it reads can go away
  LoopPlayer(const LoopPlayer&) = delete;
  LoopPlayer& operator=(const LoopPlayer&) = delete;

  // Starts looping the image from its first sample, replacing whatever plays.
  // Format and extent come from the image's header at this moment.  Returns at
  // once; never blocks on the server.
  void PlayLoop(const WaveImage& image) override;

  // Ends whatever plays; does nothing when nothing plays.  When it returns,
  // the player no longer reads the image.
  void Stop() override;

  // For tests and diagnostics.
  bool IsConnected() const;      // context ready
  bool IsStreaming() const;      // a playback stream exists and is ready

private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};
