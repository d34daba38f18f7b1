#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Screenshots of every page of the main window, three ways: offscreen, on a
# private Xvfb display without a window manager, and on one with openbox
# (these two also save frame.png, the window in its frame as it opened).
#   tools/screenshots.sh OUTDIR    (after building build/tools/screenshot)
set -euo pipefail
out=${1:?usage: $0 OUTDIR}
root="$(cd "$(dirname "$0")/.." && pwd)"
tool="$root/build/tools/screenshot/kvintala-screenshot"
mkdir -p "$out/offscreen" "$out/xvfb" "$out/openbox"

QT_QPA_PLATFORM=offscreen "$tool" "$out/offscreen"

x_dir=$(mktemp -d /tmp/kvintala-shots-x.XXXXXX)
trap '"$root/tools/private-x.sh" stop "$x_dir"; rm -rf "$x_dir"' EXIT
for wm in xvfb openbox; do
  if [ "$wm" = xvfb ]; then "$root/tools/private-x.sh" start "$x_dir" --no-wm
  else "$root/tools/private-x.sh" start "$x_dir"; fi
  DISPLAY=$(cat "$x_dir/display") QT_QPA_PLATFORM=xcb "$tool" "$out/$wm"
  "$root/tools/private-x.sh" stop "$x_dir"
done
echo "Screenshots in $out/{offscreen,xvfb,openbox}"
