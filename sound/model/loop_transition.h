// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What a playback stream plays from a given stream sample on, and how it goes
// from one loop to another without a click.  Qt-free and PulseAudio-free: the
// player renders any stretch of its stream from this, also the stretch it
// rewrites from the server's read position when something changes.
//
// A change ramps the old signal down with a raised cosine (no corner at either
// end) over at most 5 ms; the new loop's own samples follow bit-exact.  No
// step in or around a ramp is larger than the signals' own largest step.  A
// change from one signal to another takes the shortest ramp that allows, 2 ms
// at the least: a noise or a square is there at once, a slow tone still glides.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <utility>
#include <vector>

// The samples of one loop as the player reads them, on the sound thread while
// the window goes on; never written while the player holds them.  Either the
// player's own copy, or the final part of an image that never moves, read in
// place and kept by shared ownership for as long as the player holds this
// (a sweep's image, 11.5 MB at its longest, is not copied).  Past the part
// that can be read (a loop handed while it is still being built), silence.
class LoopBuffer {
public:
  static std::shared_ptr<const LoopBuffer> Own(std::vector<std::int16_t> samples);
  // A loop of `length` samples whose first ones, `readable`, stay where they
  // are and unchanged for as long as `owner` lives.
  static std::shared_ptr<const LoopBuffer> InPlace(std::shared_ptr<const void> owner,
                                                   std::span<const std::int16_t> readable, std::size_t length);

  std::size_t size() const { return length_; }
  bool empty() const { return length_ == 0; }
  std::int16_t operator[](std::size_t i) const { return i < readable_.size() ? readable_[i] : std::int16_t{0}; }
  std::int16_t front() const { return (*this)[0]; }
  // Samples `index` .. index + out.size() - 1, all within the loop.
  void CopyTo(std::size_t index, std::span<std::int16_t> out) const;
  // The samples before the silence.
  std::span<const std::int16_t> Readable() const { return readable_; }

private:
  LoopBuffer(std::shared_ptr<const void> owner, std::span<const std::int16_t> readable, std::size_t length)
      : owner_(std::move(owner)), readable_(readable), length_(length) {}

  std::shared_ptr<const void> owner_;
  std::span<const std::int16_t> readable_;
  std::size_t length_;
};

using LoopSamples = std::shared_ptr<const LoopBuffer>;

// Samples in a ramp at `sampleRate`: 5 ms, rounded down.
std::size_t RampLength(std::uint32_t sampleRate);

// Gain of the old signal at ramp sample k of n: from just below 1 at k = 0 to
// just above 0 at k = n - 1, as if 1 at k = -1 and 0 at k = n.
double RampFall(std::size_t k, std::size_t n);

class LoopProgram {
public:
  // Silence from stream sample `start` on.
  explicit LoopProgram(std::int64_t start = 0) : start_(start) {}
  // The loop from its first sample at stream sample `start`: what a new stream
  // plays, with no ramp (the first samples are the signal's own).
  static LoopProgram Start(LoopSamples loop, std::int64_t start, std::size_t offset = 0);

  // Mono samples from stream sample `from` on.  Before the stream sample a
  // change starts at, what played before the change.
  void Render(std::int64_t from, std::span<std::int16_t> out) const;
  // The same program without what plays before stream sample `from`, which
  // will not be rendered again (the server has read past it).
  LoopProgram Pruned(std::int64_t from) const;

  // A new signal at stream sample `at`: this program fades out over at most
  // `ramp` samples while the new loop's last samples as many fade in, so that
  // the new loop's first sample plays when the ramp is over (SteadyFrom) and
  // every sample from there on is the loop's own, as if it had been looping
  // all along.  The ramp is 2, 3, 4 or 5 fifths of `ramp`: the shortest whose
  // raised cosine takes no step larger than the signals' own.
  LoopProgram ChangeSignal(std::int64_t at, LoopSamples loop, std::size_t ramp) const;
  // The same signal with other samples (a new frequency): a crossfade over at
  // most `ramp` samples (chosen as for a new signal) at the loop place heard
  // at `at`, then the new samples from that place on.  A loop of another
  // length is a change of signal.
  LoopProgram ChangeInPlace(std::int64_t at, LoopSamples loop, std::size_t ramp) const;
  // Fade out over `ramp` samples at `at`, then silence.
  LoopProgram FadeOut(std::int64_t at, std::size_t ramp) const;
  // The loop from `offset` at stream sample `start`, rising from silence over
  // `ramp` samples: a loop that goes on where another stream left it.
  static LoopProgram FadeIn(LoopSamples loop, std::int64_t start, std::size_t offset, std::size_t ramp);

  // The loop index that stream sample `at` plays once any ramp is over (the
  // ramp's samples count as the loop's); nothing for silence.
  std::optional<std::size_t> LoopOffsetAt(std::int64_t at) const;
  // Whether nothing but silence plays from `at` on.
  bool SilentFrom(std::int64_t at) const;
  // The stream sample from which the loop plays unchanged.
  std::int64_t SteadyFrom() const { return start_ + static_cast<std::int64_t>(lead_.size()); }
  const LoopSamples& Loop() const { return loop_; }

private:
  // A change may start before the ramp of the one it replaces, and an
  // earlier change may start after a later one: each keeps what it changed.
  LoopProgram Changed(std::int64_t at) const;
  void SetLoop(LoopSamples loop);
  std::int16_t SampleAt(std::int64_t at) const;
  // The largest step a ramp from `old` may take: the signals' own, or
  // what `old` itself takes from `before` through `oldSamples` (a ramp).
  int StepBound(const LoopProgram& old, std::int16_t before, std::span<const std::int16_t> oldSamples) const;
  // Keeps the ramp's steps, from what `old` played just before it to `after`
  // just after it, within the signals' own largest step.
  void SmoothLead(const LoopProgram& old, std::span<const std::int16_t> oldSamples, std::int16_t after);
  // Sample k of a ramp n long of the signal that fades in.
  using Incoming = std::function<std::int16_t(std::size_t k, std::size_t n)>;
  // The lead from `old` as heard from start_ into `incoming`, over the
  // shortest ramp whose steps, up to `after(n)` just after it, stay within
  // the signals' own; at `longest`, pulled back where they would not.
  // Returns the ramp's length.
  std::size_t ShortestLead(const LoopProgram& old, std::size_t longest, const Incoming& incoming,
                           const std::function<std::int16_t(std::size_t n)>& after);
  void FillLead(std::span<const std::int16_t> old, const Incoming& incoming, std::size_t n);

  std::int64_t start_;
  std::shared_ptr<const LoopProgram> before_;  // what plays before start_
  std::vector<std::int16_t> lead_;  // the ramp, from start_
  LoopSamples loop_;                 // null: silence after the lead
  std::size_t offset_ = 0;           // loop index at start_ + lead_.size()
  int ownStep_ = 0;                  // the largest step of loop_
};
