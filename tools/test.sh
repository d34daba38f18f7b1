#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs what is missing, builds, and runs every test against a private sound
# server that this script starts and stops.
set -euo pipefail
cd "$(dirname "$0")/.."
./tools/install-deps.sh test
./tools/make-locales.sh

jobs=$(nproc)
# A build folder of its own: tools/run.sh builds build/ with other settings,
# and sharing one folder would configure it afresh at every switch.
cmake -S . -B build-test -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBUILD_TESTING=ON -DKVINTALA_WERROR=ON >/dev/null
# The test programs and what they run; not the benchmarks.
cmake --build build-test -j"$jobs" --target kvintala_tests
# The player alone, once more under ThreadSanitizer: it reads the image on the
# sound server's thread while the generators rewrite it.
cmake -S . -B build-tsan -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBUILD_TESTING=ON -DKVINTALA_SANITIZE=thread -DKVINTALA_WERROR=ON >/dev/null
cmake --build build-tsan -j"$jobs" --target player_test output_probe_test

pulse_dir=$(mktemp -d /tmp/kvintala-pulse.XXXXXX)
pipewire_dir=$(mktemp -d /tmp/kvintala-pipewire.XXXXXX)
x_dir=$(mktemp -d /tmp/kvintala-x.XXXXXX)
cleanup() {
  ./tools/private-pulse.sh stop "$pulse_dir"; rm -rf "$pulse_dir"
  ./tools/private-pipewire.sh stop "$pipewire_dir"; rm -rf "$pipewire_dir"
  ./tools/private-x.sh stop "$x_dir"; rm -rf "$x_dir"
}
trap cleanup EXIT
./tools/private-pulse.sh start "$pulse_dir"
# Tests run offscreen; those that need a real window system and a window
# manager use this display.
./tools/private-x.sh start "$x_dir"
export KVINTALA_X_DISPLAY=$(cat "$x_dir/display")
export PULSE_SERVER="unix:$pulse_dir/native"
export KVINTALA_TEST_SINK=kvintala_null
export KVINTALA_PULSE_DIR="$pulse_dir"

status=0
ctest --test-dir build-test --output-on-failure -j"$jobs" -LE sound || status=1
# The window tests once more in the users' own locale: a Hungarian desktop
# writes numbers with a decimal comma and groups digits with a no-break space.
# KVINTALA_TEST_LOCALE has a test check that the locale reaches the window.
echo "== window tests under hu_HU.UTF-8"
LANG=hu_HU.UTF-8 LC_ALL=hu_HU.UTF-8 KVINTALA_TEST_LOCALE=hu_HU \
  ctest --test-dir build-test --output-on-failure -j"$jobs" -L window || status=1
# The sound tests one at a time and on their own: they share the sink's
# monitor, and a stall of theirs must come from the test, not from Qt tests
# running beside them.
echo "== sound tests"
ctest --test-dir build-test --output-on-failure -L sound || status=1
echo "== player under ThreadSanitizer"
TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1 suppressions=$PWD/tools/tsan.supp" ./build-tsan/tests/playback/player_test || status=1
TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1 suppressions=$PWD/tools/tsan.supp" ./build-tsan/tests/playback/output_probe_test || status=1

# The sound tests once more on PipeWire (through its PulseAudio interface),
# what most desktops run.
./tools/private-pulse.sh stop "$pulse_dir"
./tools/private-pipewire.sh start "$pipewire_dir"
export PULSE_SERVER="unix:$pipewire_dir/pulse/native"
export KVINTALA_PULSE_DIR="$pipewire_dir" KVINTALA_SOUND_SERVER=pipewire
# PipeWire's graph now and then misses a cycle, and plays the stream late or
# records the monitor short by it: the tests forgive that only where the
# graph's own profile shows the miss, and say so ("forgiven:",
# recording/loop_match.h).  Without realtime priority (a container
# without CAP_SYS_NICE) it misses them far more often; the log says which
# this was.
if ps -L -o cls= -p "$(cat "$pipewire_dir/pipewire.pid")" | grep -qw FF; then
  echo "PipeWire's graph runs at realtime priority"
else
  echo "PipeWire's graph runs without realtime priority: it misses cycles more often"
fi
echo "== sound tests on PipeWire"
ctest --test-dir build-test --output-on-failure -L sound || status=1
exit $status
