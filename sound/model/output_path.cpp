// SPDX-License-Identifier: GPL-3.0-or-later
#include "sound/model/output_path.h"

#include <algorithm>

#include "sound/model/stream_volume.h"

namespace {

// Narrower than the stream's 16 bits loses bits of every sample; a float
// device of 32 bits holds every 16-bit sample exactly.
constexpr int kStreamBits = 16;

bool Altered(const std::optional<Volume>& volume) {
  return volume && (volume->muted || volume->level != kServerVolumeFull);
}

// The server places each of the stream's channels on the device's channel of
// the same position, and copies a mono stream unchanged onto every channel.
// A position the device lacks is mixed into the others, which scales them
// (PulseAudio plays a two-channel stream on a mono device at half of each
// channel, PipeWire 3 dB down).
// Without the positions, a stream with more channels than the device is.
bool MixedDown(const SampleFormat& stream, const SampleFormat& device) {
  if (stream.positions.empty() || device.positions.empty()) return stream.channels > device.channels;
  return std::any_of(stream.positions.begin(), stream.positions.end(), [&](const std::string& position) {
    return position != "mono" &&
           std::find(device.positions.begin(), device.positions.end(), position) == device.positions.end();
  });
}

}  // namespace

OutputVerdict JudgeOutputPath(const OutputPath& path, std::optional<double> toneFrequency) {
  OutputVerdict verdict;
  if (!path.streamSampleFormat || !path.deviceSampleFormat) return verdict;
  verdict.known = true;
  const SampleFormat& stream = *path.streamSampleFormat;
  const SampleFormat& device = *path.deviceSampleFormat;
  using Kind = Alteration::Kind;
  if (stream.rate != device.rate) verdict.alterations.push_back({Kind::Resampled, stream.rate, device.rate});
  if (MixedDown(stream, device))
    verdict.alterations.push_back({Kind::MixedDown, std::uint32_t(stream.channels), std::uint32_t(device.channels)});
  if (Altered(path.streamVolume)) verdict.alterations.push_back({Kind::StreamVolume});
  if (Altered(path.deviceVolume)) verdict.alterations.push_back({Kind::DeviceVolume});
  if (device.bits < kStreamBits)
    verdict.alterations.push_back({Kind::NarrowerFormat, std::uint32_t(kStreamBits), std::uint32_t(device.bits)});
  verdict.toneUnreachable = toneFrequency && *toneFrequency >= device.rate / 2.0;
  return verdict;
}
