// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Where on the stream a change can start: as close to what is heard as the
// server allows, but never where the server may read its ramp half before and
// half after the rewrite lands (that is a click).  PulseAudio-free: it works
// from the figures of one timing answer.
//
// A PulseAudio sink takes a block from the stream's queue and then nothing
// more until the device has played most of it; the answer's sink latency says
// how much of it is still to play.  While that is more than the rewrite's way
// to the server, the sink reads nothing before the rewrite is there, so the
// change can start at the read position itself.  Otherwise the sink may take
// its next block first, and the change starts past that block.  A server that
// reports no sink latency (PipeWire's pulse server, whose graph takes a
// quantum a cycle) gets a fixed lead of a few cycles.
#include <cstdint>

class ChangeLead {
public:
  // Microseconds past the read position of the answer.  `sinkUsec`: what the
  // device held of the stream when the answer was made; `ageUsec`: how old
  // the answer is now (its way to the client and the time since).
  std::uint64_t After(std::uint64_t sinkUsec, std::uint64_t ageUsec);
  // A new stream (perhaps on another device) learns the block again.
  void Reset() { block_ = 0; }

  // A few graph cycles (256 samples at 48 kHz each on PipeWire's defaults),
  // and the least lead past a block.
  static constexpr std::uint64_t kCycles = 10'000;
  // What the rewrite needs beyond the answer's age to reach the server's
  // reading thread, even on a busy machine.
  static constexpr std::uint64_t kWay = 3'000;
  // Past the read position, or past the block: a frame or two of slack.
  static constexpr std::uint64_t kSlack = 500;

private:
  std::uint64_t block_ = 0;  // the largest sink latency seen: the sink's block
};
