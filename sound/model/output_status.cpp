// SPDX-License-Identifier: GPL-3.0-or-later
#include "sound/model/output_status.h"

OutputStatus StatusFrom(const StreamFacts& facts) {
  if (facts.serverLost) return OutputStatus::NoServer;
  if (!facts.streamReady) return facts.fault;
  // A stream the server took but linked to no device plays nowhere.
  if (!facts.onDevice) return OutputStatus::NoDevice;
  if (!facts.deviceKnown) return OutputStatus::Idle;  // being asked
  if (facts.placeholderDevice) return OutputStatus::NoDevice;
  // PipeWire's pulse server has been seen to leave the stream's flag unset
  // while the device itself was suspended: either says so.
  if (facts.streamSuspended || facts.deviceSuspended) return OutputStatus::DeviceSuspended;
  return OutputStatus::Playing;
}
