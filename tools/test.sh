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
# The test programs and all they run, the whole build folder (the package
# test packages it); not the benchmarks' runs.
cmake --build build-test -j"$jobs" --target kvintala_tests

pulse_dir=$(mktemp -d /tmp/kvintala-pulse.XXXXXX)
tsan_pulse_dir=$(mktemp -d /tmp/kvintala-pulse.XXXXXX)
pipewire_dir=$(mktemp -d /tmp/kvintala-pipewire.XXXXXX)
x_dir=$(mktemp -d /tmp/kvintala-x.XXXXXX)
x2_dir=$(mktemp -d /tmp/kvintala-x.XXXXXX)
tsan_log=$(mktemp /tmp/kvintala-tsan-build.XXXXXX)
tsan_pid=""
cleanup() {
  [ -n "$tsan_pid" ] && kill "$tsan_pid" 2>/dev/null && wait "$tsan_pid" 2>/dev/null
  ./tools/private-pulse.sh stop "$pulse_dir"; rm -rf "$pulse_dir"
  ./tools/private-pulse.sh stop "$tsan_pulse_dir"; rm -rf "$tsan_pulse_dir"
  ./tools/private-pipewire.sh stop "$pipewire_dir"; rm -rf "$pipewire_dir"
  ./tools/private-x.sh stop "$x_dir"; rm -rf "$x_dir"
  ./tools/private-x.sh stop "$x2_dir"; rm -rf "$x2_dir"
  rm -f "$tsan_log"
}
trap cleanup EXIT

# The player alone, once more under ThreadSanitizer: it reads the image on the
# sound server's thread while the generators rewrite it.  Built meanwhile the
# tests that play no sound run (they wait on timeouts and on apt much of the
# time), never beside the sound tests.
(
  cmake -S . -B build-tsan -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBUILD_TESTING=ON -DKVINTALA_SANITIZE=thread -DKVINTALA_WERROR=ON >/dev/null
  cmake --build build-tsan -j"$jobs" --target player_test output_probe_test
) >"$tsan_log" 2>&1 &
tsan_pid=$!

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

echo "== the player's ThreadSanitizer build"
tsan_status=0
wait "$tsan_pid" || tsan_status=$?
tsan_pid=""
if [ "$tsan_status" -ne 0 ]; then cat "$tsan_log"; status=1; fi

# The sound tests run one at a time on each server: they share its sink's
# monitor, and a stall of theirs must come from the test, not from Qt tests
# running beside them.  The servers' turns go on side by side (a sound test
# keeps about a twentieth of one core busy, the player under ThreadSanitizer
# about a fifth; each server has a display of its own for the tests that need
# one): the sound tests on PulseAudio, the same on PipeWire, and the player
# under ThreadSanitizer on a PulseAudio server of its own.
# KVINTALA_SOUND_ONE_SERVER_AT_A_TIME=1 runs them one after the other.
# On PipeWire (through its PulseAudio interface), what most desktops run, the
# graph now and then misses a cycle, and plays the stream late or records the
# monitor short by it: the tests forgive that only where the graph's own
# profile shows the miss, and say so ("forgiven:", recording/loop_match.h).
# Without realtime priority (a container without CAP_SYS_NICE) it misses them
# far more often; the log says which this was.
pipewire_sound_tests() {
  ./tools/private-pipewire.sh start "$pipewire_dir"
  ./tools/private-x.sh start "$x2_dir"
  if ps -L -o cls= -p "$(cat "$pipewire_dir/pipewire.pid")" | grep -qw FF; then
    echo "PipeWire's graph runs at realtime priority"
  else
    echo "PipeWire's graph runs without realtime priority: it misses cycles more often"
  fi
  echo "== sound tests on PipeWire"
  PULSE_SERVER="unix:$pipewire_dir/pulse/native" KVINTALA_PULSE_DIR="$pipewire_dir" \
    KVINTALA_SOUND_SERVER=pipewire KVINTALA_X_DISPLAY=$(cat "$x2_dir/display") \
    ctest --test-dir build-test --output-on-failure -L sound
}
tsan_sound_tests() {
  [ "$tsan_status" -eq 0 ] || return 1
  ./tools/private-pulse.sh start "$tsan_pulse_dir"
  echo "== player under ThreadSanitizer"
  local result=0
  for program in player_test output_probe_test; do
    PULSE_SERVER="unix:$tsan_pulse_dir/native" KVINTALA_PULSE_DIR="$tsan_pulse_dir" \
      TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1 suppressions=$PWD/tools/tsan.supp" \
      "./build-tsan/tests/playback/$program" || result=1
  done
  return $result
}
pipewire_log=$(mktemp /tmp/kvintala-pipewire-tests.XXXXXX)
tsan_run_log=$(mktemp /tmp/kvintala-tsan-tests.XXXXXX)
if [ "${KVINTALA_SOUND_ONE_SERVER_AT_A_TIME:-0}" != 1 ]; then
  pipewire_sound_tests >"$pipewire_log" 2>&1 &
  pipewire_pid=$!
  tsan_sound_tests >"$tsan_run_log" 2>&1 &
  tsan_run_pid=$!
  echo "== sound tests"
  ctest --test-dir build-test --output-on-failure -L sound || status=1
  wait "$pipewire_pid" || status=1
  wait "$tsan_run_pid" || status=1
else
  echo "== sound tests"
  ctest --test-dir build-test --output-on-failure -L sound || status=1
  pipewire_sound_tests >"$pipewire_log" 2>&1 || status=1
  tsan_sound_tests >"$tsan_run_log" 2>&1 || status=1
fi
cat "$pipewire_log" "$tsan_run_log"; rm -f "$pipewire_log" "$tsan_run_log"
exit $status
