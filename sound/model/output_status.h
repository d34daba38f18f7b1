// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Whether the loop reaches a device, from what the server last said of the
// stream and its device.  PulseAudio-free, so it can be checked as a table.
#include "sound/model/output_path.h"

struct StreamFacts {
  bool serverLost = false;   // the last attempt to reach the server failed
  OutputStatus fault = OutputStatus::Idle;  // why the last stream failed, if it did
  bool streamReady = false;
  // The rest only counts for a ready stream.
  bool onDevice = false;           // the server linked the stream to a device
  bool deviceKnown = false;        // the device's answer is in
  bool placeholderDevice = false;  // the server's stand-in for no device
  bool streamSuspended = false;    // the stream's own flag
  bool deviceSuspended = false;    // the device's own state
};

OutputStatus StatusFrom(const StreamFacts& facts);
