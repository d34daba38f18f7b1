// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Where on the stream a change can start: as close to what is heard as the
// server allows, but never where the server may read its ramp half before and
// half after the rewrite lands (that is a click).  PulseAudio-free: it works
// from the figures of the stream's timing answers.
//
// A PulseAudio sink takes a block from the stream's queue and then nothing
// more until the device has played most of it; the answer's sink latency says
// how much of it is still to play.  While that is more than the rewrite's way
// to the server, the sink reads nothing before the rewrite is there, so the
// change can start at the read position itself.  Otherwise the sink may take
// its next block first (and, with blocks shorter than the way, more than one),
// and the change starts past them.  The block is about the sink latency the
// stream asks for, so a small one keeps changes quick.
//
// PipeWire's pulse server reports no sink latency; its graph takes one cycle
// at a time, of at most the latency the stream asked for (the graph runs at
// the smallest latency its streams ask, rounded down to a power of two
// frames).  A change just over a cycle past the read position is read by the
// second cycle from the answer, which leaves the rewrite a whole cycle to
// land; an answer that has grown old on a busy machine has seen more cycles
// pass, and the change clears them too.
#include <cstdint>

class ChangeLead {
public:
  // What the device held of the stream at a timing answer (its sink
  // latency), from any answer: the largest is the sink's block.  Not above
  // kLongestBlock: a sink that has just started (a restarted server, a device
  // that came back) holds up to two seconds at first, until it takes the
  // latency its streams ask for, and that is no block of its later life.
  void Observe(std::uint64_t sinkUsec);
  // Microseconds past the read position of an answer.  `sinkUsec`: what the
  // device held of the stream when the answer was made; `ageUsec`: how old
  // the answer is now (its way to the client and the time since).
  std::uint64_t After(std::uint64_t sinkUsec, std::uint64_t ageUsec);
  // A new stream (perhaps on another device) learns the block again.  The
  // sink's block is at most what the stream asked the sink for (`askedUsec`)
  // unless the device cannot go that low, which its answers then show.
  void Reset(std::uint64_t askedUsec = 0) {
    block_ = 0;
    asked_ = askedUsec;
  }

  // Without a sink latency, when the stream asked for none: a cycle of
  // PipeWire's graph at its most common (1024 frames at 44100 Hz).
  static constexpr std::uint64_t kCycle = 23'300;
  // Past a block not yet seen whole, when the stream asked for none: no
  // less than this.
  static constexpr std::uint64_t kLeastBlock = 10'000;
  // The longest block learned.  While the sink holds more than the rewrite's
  // way the change starts at the read position anyway; past it, a change
  // would wait out every block as long as this.
  static constexpr std::uint64_t kLongestBlock = 200'000;
  // What the rewrite needs beyond the answer's age (measured once its
  // samples are worked out) to reach the server's reading thread: writing it
  // and the server's handling, with room for a short wait for a CPU.  A
  // machine that stops the player's thread for longer just then has the
  // change heard with its ramp cut; a longer way would make every change
  // later.
  static constexpr std::uint64_t kWay = 3'000;
  // Past the read position, or past the block: a frame or two of slack.
  static constexpr std::uint64_t kSlack = 500;

private:
  std::uint64_t block_ = 0;  // the largest sink latency seen: the sink's block
  std::uint64_t asked_ = 0;  // the sink latency the stream asked for
};
