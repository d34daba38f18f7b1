#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# How the player holds up: dropouts (its own and the server's), how soon a
# change is heard, and its CPU share, on a private PulseAudio and a private
# PipeWire server, with busy processes beside it; paplay of a long file of
# the same sine is recorded in the same conditions for comparison.  Then each
# kind of change a user makes (TRIALS times each): the largest step at the
# change next to the loops' own, the zeros inserted, request to the new
# loop's first sample, and the streams the player opened.
#   tools/bench-sound.sh [SECONDS [BUSY [pulse|pipewire|both [TRIALS]]]]   (300 3 both 10)
# Needs a build in build/ (kvintala-soak, kvintala-render) and the test
# packages (tools/install-deps.sh test).
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-300}; busy=${2:-3}; which=${3:-both}; trials=${4:-10}
soak=build/tools/soak/kvintala-soak
render=build/render/kvintala-render
[ -x "$soak" ] && [ -x "$render" ] || { echo "build kvintala-soak and kvintala-render first" >&2; exit 2; }

work=$(mktemp -d /tmp/kvintala-bench.XXXXXX)
busy_pids=(); server_dir=""; server_script=""; paplay_pid=""
cleanup() {
  [ -n "$paplay_pid" ] && kill "$paplay_pid" 2>/dev/null || true
  for pid in "${busy_pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  [ -n "$server_dir" ] && "$server_script" stop "$server_dir" || true
  rm -rf "$work"
}
trap cleanup EXIT

# The same 1001 Hz loop as the player's, long enough for the whole run.
"$render" --rate 48000 sine 1001 -o "$work/one.wav"
sox "$work/one.wav" "$work/long.wav" repeat $((seconds + 30))

run_server() {
  local kind=$1
  server_script=tools/private-$kind.sh
  server_dir="$work/$kind"
  "$server_script" start "$server_dir"
  if [ "$kind" = pulse ]; then export PULSE_SERVER="unix:$server_dir/native"
  else export PULSE_SERVER="unix:$server_dir/pulse/native"; fi
  export KVINTALA_TEST_SINK=kvintala_null
  echo "== $kind ($(LC_ALL=C pactl info | sed -n 's/^Server Name: //p')), $busy busy processes, ${seconds}s"
  for _ in $(seq 1 "$busy"); do yes >/dev/null & busy_pids+=($!); done
  echo "-- player"
  "$soak" play "$seconds" || echo "(no change latency measured)"
  echo "load_average $(cut -d' ' -f1-3 /proc/loadavg)"
  echo "-- paplay, 2 s buffer"
  paplay --device=kvintala_null "$work/long.wav" & paplay_pid=$!
  sleep 1
  "$soak" listen "$seconds" | grep dropouts
  kill "$paplay_pid" 2>/dev/null || true; wait "$paplay_pid" 2>/dev/null || true; paplay_pid=""
  echo "-- changes, $trials of each"
  "$soak" changes "$trials" || echo "(changes not measured)"
  echo "load_average $(cut -d' ' -f1-3 /proc/loadavg)"
  for pid in "${busy_pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  busy_pids=()
  "$server_script" stop "$server_dir"; server_dir=""
}

case "$which" in
  pulse|pipewire) run_server "$which" ;;
  both) run_server pulse; run_server pipewire ;;
  *) echo "usage: $0 [SECONDS [BUSY [pulse|pipewire|both [TRIALS]]]]" >&2; exit 2 ;;
esac
