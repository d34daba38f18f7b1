// SPDX-License-Identifier: GPL-3.0-or-later
#include "sound/model/change_plan.h"

#include <algorithm>

// Settles which of two waiting changes survives, and turns a timing answer into the byte where a
// change starts. PlaceChange converts the lead's time to bytes, clamps it to the queue, has the
// change worked out there, then asks the lead again with a fresh age. The caller's ChangeLead is
// altered on the way, since After also records the sink latency.
Change MergeChange(std::optional<Change> pending, Change asked) {
  if (pending == Change::Handover && asked != Change::End) return Change::Handover;
  if (pending == Change::NewSignal && asked == Change::InPlace) return Change::NewSignal;
  return asked;
}

std::int64_t BytesFor(std::uint64_t usec, std::uint32_t sampleRate, std::size_t frameSize) {
  return static_cast<std::int64_t>(usec * sampleRate / 1'000'000 * frameSize);
}

// `bytes` must not be negative: the unsigned cast would make it a huge time, so PlaceChange clamps
// at 0 first.
std::uint64_t UsecFor(std::int64_t bytes, std::uint32_t sampleRate, std::size_t frameSize) {
  return static_cast<std::uint64_t>(bytes) / frameSize * 1'000'000 / sampleRate;
}

ChangePlace PlaceChange(ChangeLead& lead, const TimingAnswer& answer, const QueueExtent& queue,
                        const std::function<std::uint64_t()>& age,
                        const std::function<void(std::int64_t fromFrame)>& workOut) {
  const auto frame = static_cast<std::int64_t>(queue.frameSize);
  ChangePlace place{};
  place.read = std::max<std::int64_t>(answer.readIndex, 0);
  place.read -= place.read % frame;
  std::uint64_t after = lead.After(answer.sinkUsec, age());
  // Leaves only right after workOut, so the samples last worked out belong to the place.from
  // returned, even when the third try finds the answer older still.
  for (int tries = 0;; ++tries) {
    const std::int64_t ahead = BytesFor(after, queue.sampleRate, queue.frameSize);
    place.from = std::max(std::min(place.read + ahead, queue.written), queue.leadInEnd);
    workOut(place.from / frame);
    const std::uint64_t later = lead.After(answer.sinkUsec, age());
    if (later <= after || tries == 2) break;
    after = later;
  }
  // The device plays the fade after what it already holds (and after the
  // leading silence, for a change that came during it).
  const std::uint64_t queued = UsecFor(std::max<std::int64_t>(place.from - place.read, 0), queue.sampleRate,
                                       queue.frameSize);
  place.playedAfterUsec = answer.sinkUsec + std::max(after, queued) + kRampUsec;
  return place;
}
