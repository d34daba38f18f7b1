#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Runs the sound tests with a fault planted under them (tests/fault), against
# a private server of their own, to watch the recorded checks fail:
#   tools/planted-fault.sh FAULT SERVER [ctest arguments...]
# FAULT is holes or skips (or none, to compare); SERVER is pulse or pipewire
# (KVINTALA_PIPEWIRE_NO_REALTIME=1 is passed on to it).  Needs the test
# programs built in build-test (cmake --build build-test --target
# kvintala_tests), or in the folder KVINTALA_BUILD_DIR names.
set -euo pipefail
cd "$(dirname "$0")/.."
fault=${1:?fault: holes, skips or none}
server=${2:?server: pulse or pipewire}
shift 2
build=${KVINTALA_BUILD_DIR:-build-test}
shim=$PWD/$build/tests/fault/libkvintala_write_fault.so
[[ -f $shim ]] || { echo "build the tests first: $shim is missing" >&2; exit 1; }

dir=$(mktemp -d "/tmp/kvintala-fault-$server.XXXXXX")
cleanup() { "./tools/private-$server.sh" stop "$dir"; rm -rf "$dir"; }
trap cleanup EXIT
"./tools/private-$server.sh" start "$dir"
export KVINTALA_TEST_SINK=kvintala_null KVINTALA_PULSE_DIR="$dir"
if [[ $server == pipewire ]]; then
  export PULSE_SERVER="unix:$dir/pulse/native" KVINTALA_SOUND_SERVER=pipewire
else
  export PULSE_SERVER="unix:$dir/native"
fi
export KVINTALA_PLANT_FAULT=$fault KVINTALA_FORGIVEN_LOG=$dir/forgiven.log
echo "== sound tests on $server with the fault \"$fault\" planted"
status=0
LD_PRELOAD=$shim ctest --test-dir "$build" -L sound "$@" || status=$?
forgiven=$(cat "$dir/forgiven.log" 2>/dev/null || true)
echo "== missed cycles forgiven on the server's word: $(grep -c . <<<"$forgiven")"
[ -z "$forgiven" ] || echo "$forgiven"
exit $status
