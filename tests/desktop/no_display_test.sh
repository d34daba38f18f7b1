#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Started without a display it can reach, the program says so in one line on
# standard error, naming what it tried, and exits with status 1: no abort, no
# core dump, nothing on standard output.  Each case runs in a bare
# environment: only PATH, an XDG_RUNTIME_DIR with no compositor in it, and
# the variables the case names.
#   no_display_test.sh PROGRAM
set -uo pipefail
program=$(realpath "$1")
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
mkdir -m 700 "$dir/run"
cd "$dir"
ulimit -c unlimited 2>/dev/null

fail=0
# check DESCRIPTION TEXT_EXPECTED [VAR=VALUE...] [-- PROGRAM_ARGS...]
check() {
  local what=$1 expected=$2
  shift 2
  local vars=()
  while [ $# -gt 0 ] && [ "$1" != "--" ]; do vars+=("$1"); shift; done
  [ $# -gt 0 ] && shift
  env -i PATH="$PATH" XDG_RUNTIME_DIR="$dir/run" "${vars[@]}" "$program" "$@" >out.txt 2>err.txt </dev/null
  local status=$? bad=0
  [ "$status" -eq 1 ] || { echo "$what: exit status $status, expected 1"; bad=1; }
  [ -s out.txt ] && { echo "$what: unexpected standard output:"; cat out.txt; bad=1; }
  [ "$(wc -l <err.txt)" -eq 1 ] || { echo "$what: expected one line on standard error, got:"; cat err.txt; bad=1; }
  grep -q "^kvintala: no display" err.txt || { echo "$what: the line does not say what is missing:"; cat err.txt; bad=1; }
  grep -qF -- "$expected" err.txt || { echo "$what: the line does not name $expected:"; cat err.txt; bad=1; }
  ls core* >/dev/null 2>&1 && { echo "$what: a core file was left"; rm -f core*; bad=1; }
  [ "$bad" -eq 0 ] && echo "ok ($what): $(cat err.txt)"
  [ "$bad" -eq 0 ] || fail=1
}

[ -e /tmp/.X11-unix/X77 ] && { echo "SKIP: an X server runs as :77"; exit 77; }

check "nothing set" "neither DISPLAY nor WAYLAND_DISPLAY is set"
check "DISPLAY empty" "neither DISPLAY nor WAYLAND_DISPLAY is set" DISPLAY=
check "DISPLAY=:77" "X display ':77' cannot be reached" DISPLAY=:77
check "DISPLAY=garbage" "X display 'garbage' cannot be reached" DISPLAY=garbage
check "WAYLAND_DISPLAY=wayland-9, no DISPLAY" "Wayland display '$dir/run/wayland-9' cannot be reached" \
  WAYLAND_DISPLAY=wayland-9
check "Wayland and X, neither there" "Wayland display '$dir/run/wayland-9' cannot be reached; X display ':77'" \
  WAYLAND_DISPLAY=wayland-9 DISPLAY=:77
check "Wayland session, no socket" "Wayland display '$dir/run/wayland-0' cannot be reached" XDG_SESSION_TYPE=wayland
check "absolute WAYLAND_DISPLAY" "Wayland display '$dir/none' cannot be reached" \
  QT_QPA_PLATFORM=wayland WAYLAND_DISPLAY="$dir/none" DISPLAY=:77
check "QT_QPA_PLATFORM=xcb, no DISPLAY" "DISPLAY is not set" QT_QPA_PLATFORM=xcb
check "QT_QPA_PLATFORM=xcb:option, DISPLAY=:77" "':77'" "QT_QPA_PLATFORM=xcb:nograb" DISPLAY=:77
check "-platform wins over QT_QPA_PLATFORM" "':77'" QT_QPA_PLATFORM=offscreen DISPLAY=:77 -- -platform xcb
check "-display wins over DISPLAY" "':78'" DISPLAY=:77 -- -display :78
exit "$fail"
