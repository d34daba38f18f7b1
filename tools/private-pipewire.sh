#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# A private PipeWire server (with its PulseAudio interface) for the tests, with
# the same null sinks as tools/private-pulse.sh.
#   tools/private-pipewire.sh start DIR   start it, wait until it answers
#   tools/private-pipewire.sh stop DIR    stop its processes by the PIDs in DIR
# Clients reach it with PULSE_SERVER=unix:DIR/pulse/native.  Sinks:
# "kvintala_null" (48000 Hz, the default), "kvintala_null_44100",
# "kvintala_null_96000"; mono, s16le; and "kvintala_null_stereo", 48000 Hz,
# front left and right.
set -euo pipefail

start() {
  mkdir -p "$dir"
  chmod 700 "$dir"
  # WirePlumber remembers each stream's volume and sink by its application's
  # name and gives them back to the next stream of that name: across tests of
  # one run that carries a volume test's silence or a rate test's sink into
  # the next test.  Every stream starts afresh on the test server instead.
  mkdir -p "$dir/config/wireplumber/main.lua.d"
  cat >"$dir/config/wireplumber/main.lua.d/41-forget-streams.lua" <<'LUA'
stream_defaults.properties["restore-props"] = false
stream_defaults.properties["restore-target"] = false
LUA
  # A desktop's graph runs at its device's rate; here each null sink is such
  # a device, so a stream at 44100 or 96000 Hz reaches the sink of that rate
  # unresampled, as on PulseAudio, instead of passing through 48000 Hz.
  mkdir -p "$dir/config/pipewire/pipewire.conf.d"
  cat >"$dir/config/pipewire/pipewire.conf.d/kvintala-rates.conf" <<'CONF'
context.properties = {
    default.clock.allowed-rates = [ 44100 48000 96000 ]
}
CONF
  # KVINTALA_PIPEWIRE_NO_REALTIME=1 withholds the right to realtime priority,
  # as a container without CAP_SYS_NICE does: the graph's threads then wait
  # their turn like any other, and miss a cycle now and then under load.
  local without_realtime=()
  if [[ ${KVINTALA_PIPEWIRE_NO_REALTIME:-} == 1 ]]; then
    without_realtime=(setpriv --bounding-set=-sys_nice --inh-caps=-sys_nice)
  fi
  # WirePlumber needs a session bus and quits without one: the three run
  # inside a private one, each writing its PID for stop.
  XDG_RUNTIME_DIR="$dir" HOME="$dir" XDG_CONFIG_HOME="$dir/config" XDG_STATE_HOME="$dir/state" \
    XDG_DATA_HOME="$dir/data" PULSE_SERVER= DISPLAY= \
    "${without_realtime[@]}" dbus-run-session -- bash -c '
      pipewire & echo $! >"$0/pipewire.pid"; sleep 0.3
      wireplumber & echo $! >"$0/wireplumber.pid"
      pipewire-pulse & echo $! >"$0/pipewire-pulse.pid"
      wait' "$dir" </dev/null >"$dir/server.log" 2>&1 &
  echo $! >"$dir/session.pid"
  export PULSE_SERVER="unix:$dir/pulse/native"
  for _ in $(seq 1 100); do
    if pactl info >/dev/null 2>&1; then
      load_sinks
      return 0
    fi
    kill -0 "$(cat "$dir/session.pid")" 2>/dev/null || break
    sleep 0.1
  done
  echo "private PipeWire server did not start; its log:" >&2
  cat "$dir/server.log" >&2 || true
  exit 1
}

load_sinks() {
  pactl load-module module-null-sink sink_name=kvintala_null rate=48000 format=s16le channels=1 >/dev/null
  pactl load-module module-null-sink sink_name=kvintala_null_44100 rate=44100 format=s16le channels=1 >/dev/null
  pactl load-module module-null-sink sink_name=kvintala_null_96000 rate=96000 format=s16le channels=1 >/dev/null
  pactl load-module module-null-sink sink_name=kvintala_null_stereo rate=48000 format=s16le channels=2 \
    channel_map=front-left,front-right >/dev/null
  # The sinks appear a moment after the modules load.
  for _ in $(seq 1 50); do
    pactl list short sinks | grep -q kvintala_null_96000 && break
    sleep 0.1
  done
  pactl set-default-sink kvintala_null
}

stop() {
  stop_pid "$dir/pipewire-pulse.pid"
  stop_pid "$dir/wireplumber.pid"
  stop_pid "$dir/pipewire.pid"
  # The session's bus and shell end with their last child.
  stop_pid "$dir/session.pid"
}

. "$(dirname "$0")/private-server.sh"
private_server "$@"
