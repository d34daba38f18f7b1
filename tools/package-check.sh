#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The Debian package on a fresh machine: a minimal Debian 12 root made with
# debootstrap from the package mirror this machine's apt uses, the package
# installed there with `apt install ./kvintala_*.deb` so that its own metadata
# pulls in every dependency, the program started inside it on a private X
# display and a private PulseAudio server, its stream looked for, and the
# package removed again with everything it brought.
#   tools/package-check.sh KVINTALA_DEB [DIR]
# Twice: first without the recommended packages (no Wayland plugin, none of
# the fonts the window asks for), where the program must still start on X with
# the system's fonts, then as a plain `apt install`.  Needs root, debootstrap
# and a few minutes.  Everything lives in DIR (a new folder under /tmp by
# default), which is removed at the end unless KVINTALA_KEEP_ROOT=1.
set -euo pipefail

[ "$(id -u)" -eq 0 ] || { echo "package-check: needs root (debootstrap, chroot)" >&2; exit 2; }
[ -n "${1:-}" ] && [ -f "$1" ] || { echo "usage: $0 KVINTALA_DEB [DIR]" >&2; exit 2; }
deb=$(realpath "$1")
tools=$(cd "$(dirname "$0")" && pwd)

# Mounts made here (proc, /dev/shm) belong to a mount namespace of this script
# alone, so they vanish with it however it ends.
if [ -z "${KVINTALA_PACKAGE_CHECK_NS:-}" ]; then
  exec unshare --mount --propagation private env KVINTALA_PACKAGE_CHECK_NS=1 "$0" "$deb" "${2:-}"
fi

work=${2:-}
[ -n "$work" ] || work=$(mktemp -d /tmp/kvintala-package-check.XXXXXX)
mkdir -p "$work"
root=$work/root
log=$work/log
mkdir -p "$log"
echo "package-check: working in $work (logs in $log)"

fail() { echo "FAIL: $*" >&2; exit 1; }

# The first archive URI of the host's sources that is not the security archive,
# in the one-line format or in deb822 (.sources).
host_mirror() {
  local files=()
  [ -f /etc/apt/sources.list ] && files+=(/etc/apt/sources.list)
  for f in /etc/apt/sources.list.d/*.list /etc/apt/sources.list.d/*.sources; do
    [ -f "$f" ] && files+=("$f")
  done
  [ ${#files[@]} -gt 0 ] || return 0
  awk '/^[[:space:]]*#/ { next }
       $1 == "deb" || $1 ~ /^deb\[/ || $1 == "URIs:" {
         for (i = 2; i <= NF; i++) if ($i ~ /^[a-z+]+:\/\// && $i !~ /security/) { print $i; exit }
       }' "${files[@]}"
}

pulse_dir=$root/tmp/kvintala-pulse
x_dir=$work/x
app_pid=""
# The root goes in any case (unless kept); the logs stay when the check failed.
cleanup() {
  local status=$?
  [ -n "$app_pid" ] && kill "$app_pid" 2>/dev/null && wait "$app_pid" 2>/dev/null
  [ -d "$pulse_dir" ] && "$tools/private-pulse.sh" stop "$pulse_dir"
  [ -d "$x_dir" ] && "$tools/private-x.sh" stop "$x_dir"
  [ "${KVINTALA_KEEP_ROOT:-0}" = 1 ] && return
  umount "$root/dev/shm" "$root/proc" 2>/dev/null || true
  rm -rf --one-file-system "$root" "$x_dir"
  if [ "$status" -eq 0 ]; then rm -rf "$work"; else echo "logs kept in $log" >&2; fi
}
trap cleanup EXIT

in_root() {
  chroot "$root" env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin LANG=C.UTF-8 \
    DEBIAN_FRONTEND=noninteractive "$@"
}

echo "== minimal Debian 12 root"
mirror=${KVINTALA_MIRROR:-$(host_mirror)}
[ -n "$mirror" ] || fail "no Debian mirror in /etc/apt/sources.list*; set KVINTALA_MIRROR"
debootstrap --variant=minbase bookworm "$root" "$mirror" >"$log/debootstrap.log" 2>&1 ||
  { tail -n 20 "$log/debootstrap.log"; fail "debootstrap failed"; }
# The same sources as this machine (updates and security included).
rm -f "$root/etc/apt/sources.list"
cp -a /etc/apt/sources.list* "$root/etc/apt/" 2>/dev/null || true
mount -t proc proc "$root/proc"
mkdir -p "$root/dev/shm"
mount -t tmpfs -o mode=1777 shm "$root/dev/shm"
in_root apt-get update -q >"$log/apt-update.log" 2>&1 || { cat "$log/apt-update.log"; fail "apt-get update failed"; }
cp "$deb" "$root/tmp/"
deb_name=$(basename "$deb")
dpkg-deb -c "$deb" | awk '$1 !~ /^d/ {sub(/^\./, "", $6); print "." $6}' | sort >"$log/package.files"

# What a root holds apart from caches, logs and apt's and dpkg's own records.
snapshot() {
  (cd "$root" && find . -xdev \( -path ./proc -o -path ./dev -o -path ./tmp -o -path ./var/cache \
      -o -path ./var/log -o -path ./var/lib/apt -o -path ./var/lib/dpkg -o -path ./run \
      -o -path ./root \) -prune -o -print) | sort
}
in_root dpkg-query -W -f='${Package}\n' | sort >"$log/packages.before"
snapshot >"$log/files.before"
echo "$(wc -l <"$log/packages.before") packages in the fresh root"

"$tools/private-x.sh" start "$x_dir"
display=$(cat "$x_dir/display")
"$tools/private-pulse.sh" start "$pulse_dir"
export PULSE_SERVER="unix:$pulse_dir/native"

# Starts the installed program inside the root (it reaches the display through
# its abstract socket and the sound server through the socket inside the
# root), presses the speaker button and waits for its stream.  Extra
# environment for the program comes as arguments.
play() {
  mkdir -p "$root/tmp/home"; chmod 700 "$root/tmp/home"
  chroot "$root" env -i PATH=/usr/bin:/bin HOME=/tmp/home XDG_RUNTIME_DIR=/tmp/home \
    DISPLAY="$display" PULSE_SERVER=unix:/tmp/kvintala-pulse/native "$@" \
    /usr/bin/kvintala </dev/null >"$log/app.log" 2>&1 &
  app_pid=$!
  local window
  window=$(DISPLAY="$display" timeout 30 xdotool search --sync --onlyvisible --pid "$app_pid" 2>/dev/null | head -n 1) || true
  [ -n "$window" ] || { cat "$log/app.log"; fail "the program showed no window"; }
  echo "window on $display: $(DISPLAY="$display" xdotool getwindowname "$window")"
  # The speaker button: the 32 px tool button at the bottom right of the
  # 342 x 154 client area.
  local height
  height=$(DISPLAY="$display" xwininfo -id "$window" | awk '/Height:/ {print $2}')
  DISPLAY="$display" xdotool mousemove --window "$window" 327 $((height - 16)) click 1
  local playing=0
  for _ in $(seq 1 100); do
    if pactl list sink-inputs | grep -q "application.process.id = \"$app_pid\""; then playing=1; break; fi
    sleep 0.1
  done
  [ "$playing" -eq 1 ] || { cat "$log/app.log"; fail "no stream of the program on the sound server"; }
  echo "its stream plays: $(pactl list sink-inputs | grep -m1 'application.name')"
  sleep 1
  kill -0 "$app_pid" 2>/dev/null || { cat "$log/app.log"; fail "the program ended while playing"; }
  kill "$app_pid"; wait "$app_pid" 2>/dev/null || true
  app_pid=""
  if [ -s "$log/app.log" ]; then echo "the program said:"; sed 's/^/  /' "$log/app.log"; fi
}

plugins=/usr/lib/x86_64-linux-gnu/qt6/plugins/platforms
have() { [ -e "$root$1" ] && echo yes || echo no; }

# Installs, plays, purges with everything the package brought, and lists what
# is left that the fresh root did not have.
round() {
  local name=$1; shift
  echo "== $name: apt install $* ./$deb_name"
  in_root sh -c "cd /tmp && apt -o APT::Keep-Downloaded-Packages=true install -y -q $* ./$deb_name" \
    </dev/null >"$log/install-$name.log" 2>&1 || { tail -n 30 "$log/install-$name.log"; fail "apt install failed"; }
  in_root dpkg-query -W -f='${Package}\n' | sort >"$log/packages.installed"
  echo "  $(comm -13 "$log/packages.before" "$log/packages.installed" | wc -l) packages installed"
  grep -E '^(Need to get|After this operation)' "$log/install-$name.log" | sed 's/^/  /' || true
  echo "X11 plugin: $(have $plugins/libqxcb.so); Wayland plugin: $(have $plugins/libqwayland-generic.so);" \
       "Liberation fonts: $(have /usr/share/fonts/truetype/liberation)"
  echo "fonts in the root: $(in_root sh -c 'ls /usr/share/fonts/truetype 2>/dev/null' | tr '\n' ' ')"
  # A Wayland session whose compositor is missing, as a desktop without the
  # plugin would present it: the program must come up on X.
  play XDG_SESSION_TYPE=wayland WAYLAND_DISPLAY=wayland-kvintala-none
  in_root apt-get purge -y -q --autoremove kvintala </dev/null >"$log/purge-$name.log" 2>&1 ||
    { cat "$log/purge-$name.log"; fail "apt purge failed"; }
  in_root dpkg-query -W -f='${Package}\n' | sort >"$log/packages.after"
  snapshot >"$log/files.after"
  local packages files own
  packages=$(comm -13 "$log/packages.before" "$log/packages.after")
  files=$(comm -13 "$log/files.before" "$log/files.after")
  own=$(comm -12 "$log/package.files" <(echo "$files"))
  echo "left after purge: $(echo "$packages" | grep -c . || true) packages, $(echo "$files" | grep -c . || true) files"
  [ -z "$packages" ] || echo "$packages" | sed 's/^/  package /'
  # Files of the package itself, or of a package that stays, fail the check;
  # what the purged dependencies' own scripts leave (systemd's machine-id,
  # passwd backups) is listed only.
  [ -z "$files" ] || echo "$files" | sed 's/^\./  file /'
  [ -z "$packages$own" ] || left_over=1
}

left_over=0
round without-recommends --no-install-recommends
round plain
[ "$left_over" -eq 0 ] || fail "the package left something behind (listed above)"
echo "ok: installed from its own metadata, started on X, played and purged, twice"
