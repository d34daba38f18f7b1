// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The way from the player's stream to the output device, as the sound server
// last reported it, and what along that way alters the samples.  Qt-free and
// libpulse-free.  A volume shows as percent and decibels by
// sound/stream_volume.h.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "sound/model/stream_volume.h"

// Whether the loop reaches a device, and if not, why.
enum class OutputStatus {
  Idle,             // nothing plays, or a stream is on its way
  Playing,          // the stream plays on a running device
  NoServer,         // no sound server answers
  NoDevice,         // the server has no output device for the stream
  StreamRefused,    // the server refused the stream or ended it
  DeviceSuspended,  // the stream's device is suspended
};

// A sample format, rate and channel count as the server names them, with
// the channels' positions once the server has told them.
struct SampleFormat {
  std::string format;  // "s16le", "float32le", ...
  int bits = 0;        // bits per sample
  std::uint32_t rate = 0;
  int channels = 0;
  std::vector<std::string> positions = {};  // "mono", "front-left", ...; empty: not known
  bool operator==(const SampleFormat&) const = default;
};

// A volume as the server keeps it (pa_volume_t of the loudest channel).
struct Volume {
  std::uint32_t level = 0;
  bool muted = false;
  bool operator==(const Volume&) const = default;
};

struct OutputPath {
  OutputStatus status = OutputStatus::Idle;
  std::string serverName, serverVersion;      // empty while no server answers
  std::string deviceName, deviceDescription;  // empty while the stream has no device
  std::optional<SampleFormat> deviceSampleFormat, streamSampleFormat;
  std::optional<Volume> streamVolume, deviceVolume;
  std::optional<std::uint32_t> latencyMs;  // from a sample handed over now until the device plays it
  bool operator==(const OutputPath&) const = default;
};

// One thing between the stream and the device that alters the samples.
struct Alteration {
  enum class Kind { Resampled, MixedDown, StreamVolume, DeviceVolume, NarrowerFormat };
  Kind kind;
  // The stream's and the device's rate (channels when mixed down, bits when
  // narrower).
  std::uint32_t from = 0, to = 0;
  bool operator==(const Alteration&) const = default;
};

struct OutputVerdict {
  bool known = false;  // the stream and its device are both known
  std::vector<Alteration> alterations;  // none: the device receives the samples unchanged
  bool toneUnreachable = false;  // the tone is at or above half the device's rate
};

// Judges a path for a loop whose highest tone is `toneFrequency` (none for
// noise and impulses, which have no single tone).
OutputVerdict JudgeOutputPath(const OutputPath& path, std::optional<double> toneFrequency);

