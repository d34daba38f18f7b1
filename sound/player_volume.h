// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The volume of the player's stream: the level the user wants (kept for
// every later stream), the playing stream's level as the server last
// reported it, and the volume changes still on their way, during which a
// report may hold an older level.  The window's thread reads the levels
// without the loop lock; everything else runs with it held.
#include <atomic>
#include <cstdint>
#include <functional>
#include <optional>
#include <utility>

#include <pulse/introspect.h>

class PlayerVolume {
public:
  // `settled` runs when the last change on its way is answered: reports
  // that arrived meanwhile may hold an older level, so the owner asks again.
  explicit PlayerVolume(std::function<void()> settled) : settled_(std::move(settled)) {}

  // The user's level (under the loop lock: the loop thread, dropping a
  // stream, keeps that stream's level as the wanted one, and must not
  // overwrite a level set meanwhile).  With a ready stream it is what a
  // read gives from now on.
  void Want(std::uint16_t level, bool streamReady);
  // Before the player's connection runs: kept for the first stream.
  void WantWithoutServer(std::uint16_t level) { wanted_ = level; }
  // The playing stream's level as last set or reported; a read keeps it as
  // the wanted one, so that the next stream starts at it.
  std::optional<std::uint16_t> Read();
  std::optional<std::uint16_t> Known() const;

  // The volume a new stream of `channels` channels is opened with, in
  // `volume`; nothing until the level is set or read once (the server
  // chooses it then).
  const pa_cvolume* ForNewStream(std::uint8_t channels, pa_cvolume& volume) const;
  // Sets the wanted level, if any, on the ready stream `index`.
  void Apply(pa_context* context, std::uint32_t index, std::uint8_t channels);
  // Whether a question about the stream's volume may go now: not while a
  // change of it is still on its way.
  bool MayAsk() const { return opsInFlight_ == 0; }
  // The server's report on the player's own stream.
  void Heard(const pa_sink_input_info& info);

  // The stream goes (dropped, failed, replaced): the next one starts at the
  // level it had, also when another program (the desktop's mixer) set it and
  // the slider has not shown it yet.
  void StreamGone();
  // libpulse cancels a lost context's operations without calling them back:
  // nothing is on its way any more.
  void ConnectionLost();

private:
  static void OnVolumeSet(pa_context* context, int success, void* self);

  static constexpr int kNoLevel = -1;
  std::atomic<int> wanted_{kNoLevel};  // none until set or read once
  std::atomic<int> stream_{kNoLevel};  // the playing stream's, as last known
  int opsInFlight_ = 0;                // reports meanwhile may hold an older level
  std::function<void()> settled_;
};
