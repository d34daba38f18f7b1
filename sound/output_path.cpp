// SPDX-License-Identifier: GPL-3.0-or-later
#include "sound/output_path.h"

#include <pulse/volume.h>

namespace {

// Narrower than the stream's 16 bits loses bits of every sample; a float
// device of 32 bits holds every 16-bit sample exactly.
constexpr int kStreamBits = 16;

// A volume not yet reported counts as unaltered, so the verdict can be known before either volume
// is. Muting counts whatever the level.
bool Altered(const std::optional<Volume>& volume) {
  return volume && (volume->muted || volume->level != PA_VOLUME_NORM);
}

}  // namespace

OutputVerdict JudgeOutputPath(const OutputPath& path, std::optional<double> toneFrequency) {
  OutputVerdict verdict;
  // Without both formats nothing can be compared, and `known` stays false so that the empty list
  // isn't read as an unchanged path.
  if (!path.streamSampleFormat || !path.deviceSampleFormat) return verdict;
  verdict.known = true;
  const SampleFormat& stream = *path.streamSampleFormat;
  const SampleFormat& device = *path.deviceSampleFormat;
  using Kind = Alteration::Kind;
  if (stream.rate != device.rate) verdict.alterations.push_back({Kind::Resampled, stream.rate, device.rate});
  if (Altered(path.streamVolume)) verdict.alterations.push_back({Kind::StreamVolume});
  if (Altered(path.deviceVolume)) verdict.alterations.push_back({Kind::DeviceVolume});
  if (device.bits < kStreamBits)
    verdict.alterations.push_back({Kind::NarrowerFormat, std::uint32_t(kStreamBits), std::uint32_t(device.bits)});
  // Dividing by 2.0 keeps the half of an odd rate. At 44100 Hz a tone of 22050 Hz already counts
  // as unreachable; without a tone the result is false.
  verdict.toneUnreachable = toneFrequency && *toneFrequency >= device.rate / 2.0;
  return verdict;
}

double VolumePercent(std::uint32_t level) { return 100.0 * level / PA_VOLUME_NORM; }

double VolumeDecibels(std::uint32_t level) { return pa_sw_volume_to_dB(level); }
