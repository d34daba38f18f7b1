#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Makes the locales the tests run the program under, where the machine lacks
# them (a fresh Debian has only C, C.UTF-8 and POSIX): Hungarian, the users'
# own, and German and US English beside it.  Makes nothing when all are there.
# Needs the package "locales" (tools/install-deps.sh test) and root or sudo.
set -euo pipefail

SUDO=""
[ "$(id -u)" -ne 0 ] && SUDO="sudo"
for name in hu_HU de_DE en_US; do
  # locale -a lists them as hu_HU.utf8.
  locale -a 2>/dev/null | grep -qx "$name.utf8" && continue
  echo "Making the locale $name.UTF-8"
  $SUDO localedef -i "$name" -f UTF-8 "$name.UTF-8"
done
