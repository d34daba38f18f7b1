#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The window on Wayland, natively (Qt's wayland platform, no X server): a
# private headless weston, the program on it, and Wayland's own protocol log
# showing the top-level window titled, drawn and configured by the compositor.
#   wayland_test.sh PROGRAM
set -uo pipefail
program=$1

command -v weston >/dev/null || { echo "SKIP: weston is not installed"; exit 77; }

dir=$(mktemp -d /tmp/kvintala-wayland.XXXXXX)
chmod 700 "$dir"
weston_pid=""
app_pid=""
cleanup() {
  for pid in $app_pid $weston_pid; do
    kill "$pid" 2>/dev/null && wait "$pid" 2>/dev/null
  done
  rm -rf "$dir"
}
trap cleanup EXIT
fail() { echo "FAIL: $*" >&2; echo "-- weston:" >&2; tail -20 "$dir/weston.log" >&2; exit 1; }

XDG_RUNTIME_DIR=$dir weston --backend=headless-backend.so --socket=wayland-test --idle-time=0 \
  </dev/null >"$dir/weston.log" 2>&1 &
weston_pid=$!
for _ in $(seq 1 100); do
  [ -S "$dir/wayland-test" ] && break
  kill -0 "$weston_pid" 2>/dev/null || fail "weston did not start"
  sleep 0.1
done
[ -S "$dir/wayland-test" ] || fail "weston made no socket"

env -u DISPLAY XDG_RUNTIME_DIR="$dir" WAYLAND_DISPLAY=wayland-test QT_QPA_PLATFORM=wayland \
  WAYLAND_DEBUG=client HOME="$dir" "$program" </dev/null >"$dir/app.log" 2>&1 &
app_pid=$!

# Shown: a titled top-level, configured by the compositor, with a buffer attached.
shown=0
for _ in $(seq 1 150); do
  if grep -q 'xdg_toplevel@[0-9]*\.set_title("Kvintala' "$dir/app.log" &&
     grep -q 'xdg_surface@[0-9]*\.configure(' "$dir/app.log" &&
     grep -q 'wl_surface@[0-9]*\.attach(wl_buffer@' "$dir/app.log"; then
    shown=1; break
  fi
  kill -0 "$app_pid" 2>/dev/null || break
  sleep 0.2
done
[ "$shown" -eq 1 ] || { grep -v '^\[' "$dir/app.log" | tail -20 >&2; fail "no window shown on Wayland"; }
sleep 1
kill -0 "$app_pid" 2>/dev/null || { grep -v '^\[' "$dir/app.log" | tail -20 >&2; fail "the program ended"; }
grep -q 'qt.qpa.plugin\|Could not load the Qt platform plugin' "$dir/app.log" && fail "Qt platform plugin trouble"
echo "ok: the window opened natively on Wayland (weston, headless)"
