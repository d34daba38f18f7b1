// SPDX-License-Identifier: GPL-3.0-or-later
// A fault planted under the sound tests, preloaded (LD_PRELOAD): it wraps
// pa_stream_write and spoils what every playback stream of the process
// writes, so that a recorded check can be watched failing.
// KVINTALA_PLANT_FAULT chooses the fault:
//   holes  256 frames of silence at every 100 ms of the stream's timeline;
//          the loop goes on in time after each hole
//   skips  the stream's timeline 128 frames ahead every 500 ms: samples
//          lost, no silence
// Anything else (or unset) passes every write on unchanged.
#include <dlfcn.h>
#include <pthread.h>
#include <pulse/stream.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace {

using WriteFn = int (*)(pa_stream*, const void*, size_t, pa_free_cb_t, int64_t, pa_seek_mode_t);

enum Fault { NONE, HOLES, SKIPS };
Fault planted = NONE;
WriteFn real_write;
pthread_once_t once = PTHREAD_ONCE_INIT;

void init() {
  real_write = reinterpret_cast<WriteFn>(dlsym(RTLD_NEXT, "pa_stream_write"));
  const char* name = getenv("KVINTALA_PLANT_FAULT");
  if (name && strcmp(name, "holes") == 0) planted = HOLES;
  if (name && strcmp(name, "skips") == 0) planted = SKIPS;
}

// Where each stream's last write ended (bytes), for writes that seek
// relative to it; a few streams at a time are enough for a test process.
constexpr int STREAMS = 64;
struct {
  pa_stream* stream;
  int64_t end;
} ends[STREAMS];
pthread_mutex_t ends_lock = PTHREAD_MUTEX_INITIALIZER;

int64_t last_end(pa_stream* s) {
  int64_t end = 0;
  pthread_mutex_lock(&ends_lock);
  for (int i = 0; i < STREAMS; ++i)
    if (ends[i].stream == s) end = ends[i].end;
  pthread_mutex_unlock(&ends_lock);
  return end;
}

void remember_end(pa_stream* s, int64_t end) {
  pthread_mutex_lock(&ends_lock);
  int slot = -1;
  for (int i = 0; i < STREAMS && slot < 0; ++i)
    if (ends[i].stream == s) slot = i;
  for (int i = 0; i < STREAMS && slot < 0; ++i)
    if (ends[i].stream == nullptr) slot = i;
  if (slot < 0) slot = static_cast<int>(reinterpret_cast<uintptr_t>(s) % STREAMS);
  ends[slot].stream = s;
  ends[slot].end = end;
  pthread_mutex_unlock(&ends_lock);
}

}  // namespace

extern "C" int pa_stream_write(pa_stream* s, const void* data, size_t nbytes, pa_free_cb_t free_cb, int64_t offset,
                    pa_seek_mode_t seek) {
  pthread_once(&once, init);
  if (planted == NONE || !data || nbytes == 0) return real_write(s, data, nbytes, free_cb, offset, seek);
  const pa_sample_spec* spec = pa_stream_get_sample_spec(s);
  const size_t frame = spec ? pa_frame_size(spec) : 0;
  if (frame == 0) return real_write(s, data, nbytes, free_cb, offset, seek);
  // The stream's byte where this write lands.
  int64_t at = offset;
  if (seek == PA_SEEK_RELATIVE) at = last_end(s) + offset;
  if (seek == PA_SEEK_RELATIVE_ON_READ || seek == PA_SEEK_RELATIVE_END) {
    const pa_timing_info* timing = pa_stream_get_timing_info(s);
    at = (timing ? (seek == PA_SEEK_RELATIVE_ON_READ ? timing->read_index : timing->write_index) : 0) + offset;
  }
  const int64_t first = at / static_cast<int64_t>(frame);
  const int64_t frames = static_cast<int64_t>(nbytes / frame);
  int result;
  if (planted == HOLES) {
    // The writer's own buffer (from pa_stream_begin_write) is written in place.
    auto* bytes = static_cast<uint8_t*>(const_cast<void*>(data));
    const int64_t period = spec->rate / 10;
    for (int64_t k = first / period; k * period < first + frames; ++k) {
      if (k == 0) continue;
      const int64_t from = k * period > first ? k * period : first;
      const int64_t to = k * period + 256 < first + frames ? k * period + 256 : first + frames;
      if (to > from) memset(bytes + (from - first) * static_cast<int64_t>(frame), 0, static_cast<size_t>(to - from) * frame);
    }
    result = real_write(s, data, nbytes, free_cb, at, PA_SEEK_ABSOLUTE);
  } else {
    // Everything from each half second of the timeline on plays 128 frames
    // earlier: what a write puts past such a mark replaces the last 128
    // frames before it.
    const int64_t ahead = 128 * (first / (spec->rate / 2));
    result = real_write(s, data, nbytes, free_cb, at - ahead * static_cast<int64_t>(frame), PA_SEEK_ABSOLUTE);
  }
  remember_end(s, at + static_cast<int64_t>(nbytes));
  return result;
}
