// SPDX-License-Identifier: GPL-3.0-or-later
#include "sound/stream_events.h"

#include <pulse/stream.h>

// Registers one static function per kind of event, with this object as the user data, and each of
// them passes the event on to the listeners in turn. The object must therefore outlive the streams
// attached to it, or Detach must come first. Listeners are held as plain pointers and must stay
// alive as long as events can arrive.
void StreamEvents::Attach(pa_stream* stream) {
  pa_stream_set_state_callback(stream, &OnState, this);
  pa_stream_set_write_callback(stream, &OnWrite, this);
  pa_stream_set_underflow_callback(stream, &OnUnderflow, this);
  pa_stream_set_latency_update_callback(stream, &OnTiming, this);
  pa_stream_set_moved_callback(stream, &OnMoved, this);
  pa_stream_set_suspended_callback(stream, &OnSuspended, this);
}

// Static, so that StreamDeleter can call it with nothing but the stream.
void StreamEvents::Detach(pa_stream* stream) {
  pa_stream_set_state_callback(stream, nullptr, nullptr);
  pa_stream_set_write_callback(stream, nullptr, nullptr);
  pa_stream_set_underflow_callback(stream, nullptr, nullptr);
  pa_stream_set_latency_update_callback(stream, nullptr, nullptr);
  pa_stream_set_moved_callback(stream, nullptr, nullptr);
  pa_stream_set_suspended_callback(stream, nullptr, nullptr);
}

void StreamEvents::OnState(pa_stream* stream, void* self) {
  // A listener must not call Listen from here: growing the vector would invalidate this loop.
  for (StreamListener* listener : static_cast<StreamEvents*>(self)->listeners_) listener->StreamStateChanged(stream);
}

// Each listener gets the same byte count, whatever an earlier one has already written.
void StreamEvents::OnWrite(pa_stream* stream, std::size_t bytes, void* self) {
  for (StreamListener* listener : static_cast<StreamEvents*>(self)->listeners_)
    listener->WriteRequested(stream, bytes);
}

void StreamEvents::OnUnderflow(pa_stream* stream, void* self) {
  for (StreamListener* listener : static_cast<StreamEvents*>(self)->listeners_) listener->Underflowed(stream);
}

void StreamEvents::OnTiming(pa_stream* stream, void* self) {
  for (StreamListener* listener : static_cast<StreamEvents*>(self)->listeners_) listener->TimingUpdated(stream);
}

void StreamEvents::OnMoved(pa_stream* stream, void* self) {
  for (StreamListener* listener : static_cast<StreamEvents*>(self)->listeners_) listener->StreamMoved(stream);
}

// Runs on suspending and on resuming alike; a listener has to ask the stream which it was.
void StreamEvents::OnSuspended(pa_stream* stream, void* self) {
  for (StreamListener* listener : static_cast<StreamEvents*>(self)->listeners_) listener->SuspendedChanged(stream);
}
