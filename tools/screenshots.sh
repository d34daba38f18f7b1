#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Screenshots of every page, menu and window, in Hungarian and in English,
# three ways: offscreen, on a private Xvfb display without a window manager,
# and on one with openbox (these two also save frame.png, the window in its
# frame as it opened).
#   tools/screenshots.sh OUTDIR    (after building build/tools/screenshot)
# Writes OUTDIR/{hu,en}/{offscreen,xvfb,openbox}.
set -euo pipefail
out=${1:?usage: $0 OUTDIR}
root="$(cd "$(dirname "$0")/.." && pwd)"
tool="$root/build/tools/screenshot/kvintala-screenshot"

x_dir=$(mktemp -d /tmp/kvintala-shots-x.XXXXXX)
trap '"$root/tools/private-x.sh" stop "$x_dir"; rm -rf "$x_dir"' EXIT
for language in hu_HU en_US; do
  dir="$out/${language%_*}"
  mkdir -p "$dir/offscreen" "$dir/xvfb" "$dir/openbox"
  export LANG="$language.UTF-8"
  unset LANGUAGE LC_ALL LC_MESSAGES
  QT_QPA_PLATFORM=offscreen "$tool" "$dir/offscreen"
  for wm in xvfb openbox; do
    if [ "$wm" = xvfb ]; then "$root/tools/private-x.sh" start "$x_dir" --no-wm
    else "$root/tools/private-x.sh" start "$x_dir"; fi
    DISPLAY=$(cat "$x_dir/display") QT_QPA_PLATFORM=xcb "$tool" "$dir/$wm"
    "$root/tools/private-x.sh" stop "$x_dir"
  done
done
echo "Screenshots in $out/{hu,en}/{offscreen,xvfb,openbox}"
