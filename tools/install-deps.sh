#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs the Debian packages that building and running need, and with
# "test" also what the tests need.  Installs nothing when everything is there.
#   tools/install-deps.sh        build and run (never a sound server: the
#                                desktop already has one)
#   tools/install-deps.sh test   and the private sound servers, the X display
#                                and the tools the tests use
set -euo pipefail

run_packages=(
  cmake g++ make pkg-config
  qt6-base-dev qt6-base-dev-tools libgl-dev qt6-translations-l10n qt6-wayland
  qt6-svg-dev qt6-tools-dev qt6-l10n-tools
  libpulse-dev libxcb1-dev
  fonts-liberation fonts-dejavu-core
)
test_packages=(
  libgtest-dev libbenchmark-dev lld ninja-build
  pulseaudio pulseaudio-utils
  pipewire pipewire-bin pipewire-pulse wireplumber dbus
  xvfb openbox xdotool x11-utils
  sox locales
  dpkg-dev file lintian desktop-file-utils appstream weston devscripts
  debootstrap
)

packages=("${run_packages[@]}")
case "${1:-run}" in
  run) ;;
  test) packages+=("${test_packages[@]}") ;;
  *) echo "usage: $0 [run|test]" >&2; exit 2 ;;
esac

missing=()
for p in "${packages[@]}"; do
  dpkg -s "$p" >/dev/null 2>&1 || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

SUDO=""
[ "$(id -u)" -ne 0 ] && SUDO="sudo"
echo "Installing: ${missing[*]}"
$SUDO apt-get update -q
DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -q --no-install-recommends "${missing[@]}" </dev/null
