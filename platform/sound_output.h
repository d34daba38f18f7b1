#pragma once
// What the window needs of a sound player: loop the image, stop.  The real one
// is LoopPlayer; tests of the window may count the calls instead.
class WaveImage;

class SoundOutput {
public:
  virtual ~SoundOutput() = default;
  // Starts looping the image from its first sample, replacing whatever plays.
  virtual void PlayLoop(const WaveImage& image) = 0;
  // Ends whatever plays; afterwards the image is no longer read.
  virtual void Stop() = 0;
};
