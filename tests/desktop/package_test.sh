#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The Debian package from end to end, as a user meets it: build it with CPack,
# check it with lintian, hardening-check and the desktop validators, install it with apt, start
# the installed program on the private X display, press the speaker button and
# see its stream on the private sound server, then remove the package and check
# that no file of it is left.
#   package_test.sh BUILD_DIR
# Needs root (it installs a package) and the display and sound server that
# tools/test.sh starts (KVINTALA_X_DISPLAY, PULSE_SERVER).  Exit 77: skipped.
set -euo pipefail
build=$(cd "$1" && pwd)

skip() { echo "SKIP: $*"; exit 77; }
fail() { echo "FAIL: $*" >&2; exit 1; }

[ "$(id -u)" -eq 0 ] || skip "the package test installs a .deb and needs root"
[ -n "${KVINTALA_X_DISPLAY:-}" ] || skip "no private X display (KVINTALA_X_DISPLAY; tools/test.sh sets it)"
[ -n "${PULSE_SERVER:-}" ] || skip "no private sound server (PULSE_SERVER; tools/test.sh sets it)"

export DISPLAY="$KVINTALA_X_DISPLAY"

# One package test at a time on this machine: they install the same package.
exec {lock}>/tmp/kvintala-package-test.lock
flock "$lock"
if dpkg-query -W -f='${Status}' kvintala 2>/dev/null | grep -q "ok installed"; then
  skip "kvintala is already installed here; the test would replace and remove it"
fi

work=$(mktemp -d /tmp/kvintala-package.XXXXXX)
app_pid=""
installed=0
cleanup() {
  [ -n "$app_pid" ] && kill "$app_pid" 2>/dev/null && wait "$app_pid" 2>/dev/null
  [ "$installed" -eq 1 ] && DEBIAN_FRONTEND=noninteractive apt-get remove -y -q kvintala </dev/null >/dev/null 2>&1
  rm -rf "$work"
}
trap cleanup EXIT

echo "== build the package"
cpack -G DEB --config "$build/CPackConfig.cmake" -B "$work" >"$work/cpack.log" 2>&1 ||
  { cat "$work/cpack.log"; fail "cpack failed"; }
debs=("$work"/kvintala_*_amd64.deb)
[ -f "${debs[0]}" ] || fail "no kvintala_<version>_amd64.deb in $work: $(ls "$work")"
deb=${debs[0]}
echo "$(basename "$deb")"
dpkg-deb -f "$deb" Depends Recommends

echo "== lintian"
lintian -EvIL +pedantic "$deb" >"$work/lintian.log" 2>&1 || true
grep -E '^[EWIPX]: ' "$work/lintian.log" || true
grep -qE '^[EW]: ' "$work/lintian.log" && fail "lintian reports errors or warnings"
# Fortification is judged by hardening-check below.  lintian leaves memcpy
# out of the functions it counts, and where the compiler proves every other
# call's buffer large enough (read into a local array) it emits no checked
# variant: a binary built with _FORTIFY_SOURCE=2 whose only checked calls are
# __memcpy_chk gets lintian's "no fortify functions" all the same.
grep -E '^[A-Z]: .*hardening' "$work/lintian.log" | grep -v 'hardening-no-fortify-functions' &&
  fail "lintian reports a hardening tag"

echo "== hardened binaries"
dpkg-deb -x "$deb" "$work/root"
# Control-flow protection is checked by hand: hardening-check looks for the
# IBT/SHSTK property note, which the linker only writes when every object
# carries it, and Debian 12's C start files (Scrt1.o, crti.o) do not.  The
# code itself has the landing pads.
hardening-check --nocfprotection "$work/root/usr/bin/kvintala" "$work/root/usr/bin/kvintala-render" ||
  fail "hardening-check: a binary lacks a protection"
for program in kvintala kvintala-render; do
  objdump -d "$work/root/usr/bin/$program" | grep endbr64 >/dev/null ||
    fail "$program has no control-flow landing pads (-fcf-protection)"
  readelf -S "$work/root/usr/bin/$program" | grep -E '\.(comment|symtab|debug_info)\b' >/dev/null &&
    fail "$program is not stripped or still has its .comment section"
done

echo "== desktop entry and AppStream metadata"
desktop-file-validate "$work/root/usr/share/applications/kvintala.desktop" ||
  fail "desktop-file-validate reports errors"
appstreamcli validate --no-net --pedantic "$work/root/usr/share/metainfo/kvintala.metainfo.xml" >"$work/as.log" 2>&1 || true
cat "$work/as.log"
# The one accepted warning: the ID stays "kvintala" until the project has a
# domain of its own for a reverse-DNS one.
grep -E '^[EWIP]: ' "$work/as.log" | grep -v 'cid-desktopapp-is-not-rdns' &&
  fail "appstreamcli reports more than the ID warning"

echo "== install"
DEBIAN_FRONTEND=noninteractive apt-get install -y -q "$deb" </dev/null >"$work/apt.log" 2>&1 ||
  { cat "$work/apt.log"; fail "apt install failed"; }
installed=1
[ "$(/usr/bin/kvintala-render sine 1000 | head -c 4)" = RIFF ] || fail "installed kvintala-render writes no WAV"

echo "== start the installed program on $KVINTALA_X_DISPLAY"
mkdir -m 700 "$work/home"
env -u QT_QPA_PLATFORM -u WAYLAND_DISPLAY HOME="$work/home" \
  XDG_RUNTIME_DIR="$work/home" /usr/bin/kvintala </dev/null >"$work/app.log" 2>&1 &
app_pid=$!
window=$(timeout 30 xdotool search --sync --onlyvisible --pid "$app_pid" 2>/dev/null | head -n 1) || true
[ -n "$window" ] || { cat "$work/app.log"; fail "the installed program showed no window"; }
echo "window $window: $(xdotool getwindowname "$window")"

# The speaker button is the 32 px tool button at the bottom right of the
# client area (342 x 154, the bottom of the window): its centre is at x 327 and
# 16 px above the bottom edge.
height=$(xwininfo -id "$window" | awk '/Height:/ {print $2}')
before=$(pactl list short sink-inputs | wc -l)
xdotool mousemove --window "$window" 327 $((height - 16)) click 1
playing=0
for _ in $(seq 1 100); do
  if pactl list sink-inputs | grep -q "application.process.id = \"$app_pid\""; then playing=1; break; fi
  sleep 0.1
done
[ "$playing" -eq 1 ] || {
  cat "$work/app.log"
  fail "no stream of the program on the sound server after pressing the speaker button ($before streams before)"
}
echo "its stream plays on the private server"
sleep 2
kill -0 "$app_pid" 2>/dev/null || { cat "$work/app.log"; fail "the program ended while playing"; }
kill "$app_pid"
wait "$app_pid" 2>/dev/null || true
app_pid=""

echo "== remove"
dpkg-deb -c "$deb" | awk '$1 !~ /^d/ {sub(/^\./, "", $6); print $6}' >"$work/files"
DEBIAN_FRONTEND=noninteractive apt-get remove -y -q kvintala </dev/null >"$work/apt.log" 2>&1 ||
  { cat "$work/apt.log"; fail "apt remove failed"; }
installed=0
left=$(while read -r f; do [ ! -e "$f" ] || echo "$f"; done <"$work/files")
[ -z "$left" ] || fail "files left after removal: $left"
dpkg-query -W -f='${Status}' kvintala 2>/dev/null | grep -q "ok installed" && fail "still installed"
echo "ok: built, checked, installed, started, played and removed"
