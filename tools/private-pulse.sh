#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# A private PulseAudio server for the tests, with one null sink.
#   tools/private-pulse.sh start DIR   start it, wait until it answers
#   tools/private-pulse.sh stop DIR    stop it by the PID kept in DIR/pid
# Clients reach it with PULSE_SERVER=unix:DIR/native.  The default sink is
# "kvintala_null", 48000 Hz, mono, s16le; its monitor is "kvintala_null.monitor".
# "kvintala_null_44100" and "kvintala_null_96000" play the other two rates
# without resampling; "kvintala_null_stereo" (48000 Hz, front left and right)
# tells the channels apart.
set -euo pipefail

start() {
  mkdir -p "$dir"
  chmod 700 "$dir"
  # Running as root without a session bus: no default script, no pid file,
  # everything kept inside DIR.
  XDG_RUNTIME_DIR="$dir" PULSE_RUNTIME_PATH="$dir" HOME="$dir" PULSE_STATE_PATH="$dir" \
    pulseaudio -n --daemonize=no --use-pid-file=no --exit-idle-time=-1 \
      --disallow-exit --log-target=file:"$dir/server.log" \
      -L "module-native-protocol-unix socket=$dir/native auth-anonymous=1" \
      -L "module-null-sink sink_name=kvintala_null rate=48000 format=s16le channels=1" \
      -L "module-null-sink sink_name=kvintala_null_44100 rate=44100 format=s16le channels=1" \
      -L "module-null-sink sink_name=kvintala_null_96000 rate=96000 format=s16le channels=1" \
      -L "module-null-sink sink_name=kvintala_null_stereo rate=48000 format=s16le channels=2 channel_map=front-left,front-right" \
      </dev/null >/dev/null 2>&1 &
  echo $! >"$dir/pid"
  for _ in $(seq 1 100); do
    if PULSE_SERVER="unix:$dir/native" pactl info >/dev/null 2>&1; then
      PULSE_SERVER="unix:$dir/native" pactl set-default-sink kvintala_null
      return 0
    fi
    kill -0 "$(cat "$dir/pid")" 2>/dev/null || break
    sleep 0.1
  done
  echo "private PulseAudio server did not start; its log:" >&2
  cat "$dir/server.log" >&2 || true
  exit 1
}

stop() { stop_pid "$dir/pid"; }

. "$(dirname "$0")/private-server.sh"
private_server "$@"
