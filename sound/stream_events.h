// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The one owner of the callbacks of the player's streams.  Qt-free.
//
// libpulse keeps one callback of each kind per stream, and a second one set
// silently replaces the first: two parts that each set their own would leave
// one of them deaf.  So nothing else sets a stream's callbacks; this table
// hears every event of a stream and passes it to every party that listens
// (the player, its output probe), in the order they listen.  A party tells
// its own stream from another one (a stream still fading out) by the pointer.
//
// Everything runs on the loop thread with the loop lock held.
#include <cstddef>
#include <vector>

struct pa_stream;

class StreamListener {
public:
  virtual void StreamStateChanged(pa_stream*) {}
  virtual void WriteRequested(pa_stream*, std::size_t /*bytes*/) {}
  virtual void Underflowed(pa_stream*) {}
  // The regular timing update of PA_STREAM_AUTO_TIMING_UPDATE.
  virtual void TimingUpdated(pa_stream*) {}
  virtual void StreamMoved(pa_stream*) {}
  virtual void SuspendedChanged(pa_stream*) {}

protected:
  ~StreamListener() = default;
};

class StreamEvents {
public:
  // At set-up, before the first stream.
  void Listen(StreamListener& listener) { listeners_.push_back(&listener); }
  // Gives a new stream its callbacks: every event of it reaches every
  // listener from now on.
  void Attach(pa_stream* stream);
  // No event of `stream` reaches anyone after this (its state callback
  // included).
  static void Detach(pa_stream* stream);

private:
  static void OnState(pa_stream* stream, void* self);
  static void OnWrite(pa_stream* stream, std::size_t bytes, void* self);
  static void OnUnderflow(pa_stream* stream, void* self);
  static void OnTiming(pa_stream* stream, void* self);
  static void OnMoved(pa_stream* stream, void* self);
  static void OnSuspended(pa_stream* stream, void* self);

  std::vector<StreamListener*> listeners_;
};
