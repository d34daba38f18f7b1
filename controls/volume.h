// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The volume slider: it drives the volume of the program's own playback
// stream (never the output device's), and follows that volume whenever the
// window becomes active, so a change made meanwhile in the desktop's sound
// settings shows.  Its tooltip names the level in percent and dB.
class ScrollBar;
class SoundOutput;

class VolumeControl {
public:
  VolumeControl(ScrollBar& slider, SoundOutput& output) : slider_(slider), output_(output) {}

  void SliderMoved();                  // the slider's position sets the level
  void WindowActivated(bool active);   // the window became active (true) or inactive

private:
  ScrollBar& slider_;
  SoundOutput& output_;
  bool following_ = false;  // the slider goes to the top for a stream already at unity
};
