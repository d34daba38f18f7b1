// SPDX-License-Identifier: GPL-3.0-or-later
#include "sound/player_volume.h"

#include <pulse/context.h>
#include <pulse/volume.h>

#include "sound/sound_log.h"
#include "sound/model/stream_volume.h"

// Keeps two levels, the wanted one that is sent to streams and the last known one of the playing
// stream, and copies between them as streams come and go. Apply counts each change it sends, Heard
// drops reports while that count is above zero, and OnVolumeSet counts down and runs the owner's
// callback at zero.
static_assert(kServerVolumeFull == PA_VOLUME_NORM, "the server's full volume");

void PlayerVolume::Want(std::uint16_t level, bool streamReady) {
  wanted_ = level;
  if (streamReady) stream_ = level;
}

std::optional<std::uint16_t> PlayerVolume::Read() {
  // Read once into a local, since the loop thread may change the level between the test and the
  // use.
  const int level = stream_;
  if (level == kNoLevel) return std::nullopt;
  wanted_ = level;
  return static_cast<std::uint16_t>(level);
}

std::optional<std::uint16_t> PlayerVolume::Known() const {
  const int level = stream_;
  if (level == kNoLevel) return std::nullopt;
  return static_cast<std::uint16_t>(level);
}

const pa_cvolume* PlayerVolume::ForNewStream(std::uint8_t channels, pa_cvolume& volume) const {
  const int level = wanted_;
  if (level == kNoLevel) return nullptr;
  pa_cvolume_set(&volume, channels, VolumeFromLevel(static_cast<std::uint16_t>(level)));
  return &volume;
}

void PlayerVolume::Apply(pa_context* context, std::uint32_t index, std::uint8_t channels) {
  const int level = wanted_;
  if (level == kNoLevel) return;
  pa_cvolume volume;
  pa_cvolume_set(&volume, channels, VolumeFromLevel(static_cast<std::uint16_t>(level)));
  pa_operation* op = pa_context_set_sink_input_volume(context, index, &volume, &OnVolumeSet, this);
  // Only a sent operation is answered; counting a failed one would leave the count above zero and
  // Heard deaf.
  if (op) ++opsInFlight_;
  ForgetOperation(op, "setting the stream's volume", context);
}

void PlayerVolume::Heard(const pa_sink_input_info& info) {
  if (opsInFlight_ > 0) return;
  stream_ = LevelFromVolume(pa_cvolume_max(&info.volume));
}

void PlayerVolume::StreamGone() {
  // The exchange takes and clears the level in one step; a second call finds none and leaves the
  // wanted level alone.
  if (const int level = stream_.exchange(kNoLevel); level != kNoLevel) wanted_ = level;
}

void PlayerVolume::ConnectionLost() {
  opsInFlight_ = 0;
  StreamGone();
}

void PlayerVolume::OnVolumeSet(pa_context* context, int success, void* self) {
  auto* volume = static_cast<PlayerVolume*>(self);
  if (!success) LogSoundFailure("setting the stream's volume", pa_context_errno(context));
  if (--volume->opsInFlight_ == 0 && volume->settled_) volume->settled_();
}
