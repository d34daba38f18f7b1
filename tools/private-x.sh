#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# A private X display for the tests that need a real window system, with an
# EWMH window manager (openbox) on it.
#   tools/private-x.sh start DIR   start Xvfb and openbox; the display name
#                                  (":N") is written to DIR/display
#   tools/private-x.sh start DIR --no-wm   Xvfb alone, without a window manager
#   tools/private-x.sh stop DIR    stop both by the PIDs kept in DIR
set -euo pipefail

start() {
  mkdir -p "$dir"
  chmod 700 "$dir"
  # -displayfd picks a free display number, so several runs can share a machine.
  exec {fd}>"$dir/display.tmp"
  Xvfb -displayfd "$fd" -screen 0 1280x1024x24 -nolisten tcp </dev/null >"$dir/xvfb.log" 2>&1 &
  echo $! >"$dir/xvfb.pid"
  for _ in $(seq 1 100); do
    [ -s "$dir/display.tmp" ] && break
    kill -0 "$(cat "$dir/xvfb.pid")" 2>/dev/null || break
    sleep 0.1
  done
  exec {fd}>&-
  if [ ! -s "$dir/display.tmp" ]; then
    echo "Xvfb did not start; its log:" >&2; cat "$dir/xvfb.log" >&2 || true; exit 1
  fi
  echo ":$(tr -d '\n' <"$dir/display.tmp")" >"$dir/display"
  rm -f "$dir/display.tmp"
  local display; display=$(cat "$dir/display")
  [ "${3:-}" = "--no-wm" ] && return 0
  DISPLAY="$display" HOME="$dir" openbox --sm-disable </dev/null >"$dir/openbox.log" 2>&1 &
  echo $! >"$dir/openbox.pid"
  # openbox is ready once it has claimed the window manager selection.
  for _ in $(seq 1 100); do
    DISPLAY="$display" xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && return 0
    sleep 0.1
  done
  echo "openbox did not start; its log:" >&2; cat "$dir/openbox.log" >&2 || true; exit 1
}

stop() { stop_pid "$dir/openbox.pid"; stop_pid "$dir/xvfb.pid"; }

. "$(dirname "$0")/private-server.sh"
private_server "$@"
