#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs what is missing, builds, and runs every test against a private sound
# server that this script starts and stops.
set -euo pipefail
cd "$(dirname "$0")/.."
./tools/install-deps.sh test
./tools/make-locales.sh

jobs=$(nproc)
# Ninja where it is installed (tools/install-deps.sh test installs it): it
# starts a test program's compiles before the libraries it links are linked,
# and keeps both cores busy to the end.  A build folder keeps the generator it
# was first configured with.
if [ -z "${CMAKE_GENERATOR:-}" ] && command -v ninja >/dev/null; then
  export CMAKE_GENERATOR=Ninja
fi
# A build folder of its own: tools/run.sh builds build/ with other settings,
# and sharing one folder would configure it afresh at every switch.
cmake -S . -B build-test -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBUILD_TESTING=ON -DKVINTALA_WERROR=ON >/dev/null
# The test programs and all they run, the whole build folder (the package
# test packages it); not the benchmarks' runs.
cmake --build build-test -j"$jobs" --target kvintala_tests

# The sound tests run in three parts side by side on each kind of server,
# each part on a server and an X display of its own (below);
# KVINTALA_SOUND_ONE_SERVER_AT_A_TIME=1 runs them all on one server of each
# kind, one server after the other.
parts=3
[ "${KVINTALA_SOUND_ONE_SERVER_AT_A_TIME:-0}" = 1 ] && parts=1
pulse_dirs=() pipewire_dirs=() sound_x_dirs=()
for ((part = 1; part <= parts; part++)); do
  pulse_dirs+=("$(mktemp -d /tmp/kvintala-pulse.XXXXXX)")
  pipewire_dirs+=("$(mktemp -d /tmp/kvintala-pipewire.XXXXXX)")
  sound_x_dirs+=("$(mktemp -d /tmp/kvintala-x.XXXXXX)" "$(mktemp -d /tmp/kvintala-x.XXXXXX)")
done
pulse_dir=${pulse_dirs[0]}
tsan_pulse_dir=$(mktemp -d /tmp/kvintala-pulse.XXXXXX)
x_dir=$(mktemp -d /tmp/kvintala-x.XXXXXX)
tsan_log=$(mktemp /tmp/kvintala-tsan-build.XXXXXX)
tsan_pid=""
cleanup() {
  [ -n "$tsan_pid" ] && kill "$tsan_pid" 2>/dev/null && wait "$tsan_pid" 2>/dev/null
  # All at once: a display takes seconds to stop, and there are several.
  local stops=() dir
  for dir in "${pulse_dirs[@]}" "$tsan_pulse_dir"; do ./tools/private-pulse.sh stop "$dir" & stops+=($!); done
  for dir in "${pipewire_dirs[@]}"; do ./tools/private-pipewire.sh stop "$dir" & stops+=($!); done
  for dir in "$x_dir" "${sound_x_dirs[@]}"; do ./tools/private-x.sh stop "$dir" & stops+=($!); done
  wait "${stops[@]}"
  rm -rf "${pulse_dirs[@]}" "$tsan_pulse_dir" "${pipewire_dirs[@]}" "$x_dir" "${sound_x_dirs[@]}"
  rm -f "$tsan_log"
}
trap cleanup EXIT

# The player alone, once more under ThreadSanitizer: it reads the image on the
# sound server's thread while the generators rewrite it.  Built meanwhile the
# tests that play no sound run (they wait on timeouts and on apt much of the
# time), never beside the sound tests.
# At -O1 and without precompiled headers (for two test programs they cost
# more than they save) it takes half the CPU time it took at -O2.
(
  cmake -S . -B build-tsan -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBUILD_TESTING=ON -DKVINTALA_SANITIZE=thread \
    -DKVINTALA_WERROR=ON -DCMAKE_DISABLE_PRECOMPILE_HEADERS=ON "-DCMAKE_CXX_FLAGS_RELWITHDEBINFO=-O1 -g -DNDEBUG" >/dev/null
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
# The servers and displays of the sound tests' parts (below), one after the
# other (displays started at the same moment can clash); an idle server plays
# nothing to the tests that play no sound.
for ((part = 2; part <= parts; part++)); do
  ./tools/private-pulse.sh start "${pulse_dirs[part - 1]}"
done
for dir in "${pipewire_dirs[@]}"; do ./tools/private-pipewire.sh start "$dir"; done
for dir in "${sound_x_dirs[@]}"; do ./tools/private-x.sh start "$dir"; done

status=0
# One more at a time than there are cores: several of these tests spend their
# time waiting (the package test on apt, the platform tests on the program's
# own time-outs).
ctest --test-dir build-test --output-on-failure -j"$((jobs + 1))" -LE sound || status=1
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
# about a fifth; their time is nearly all waiting for sound to be played and
# recorded): the sound tests on PulseAudio in three parts (every third test,
# ctest -I), each part on a server of its own, the same on PipeWire, and the
# player under ThreadSanitizer on a PulseAudio server of its own.  Each
# server has a display of its own for the tests that need one.
# KVINTALA_SOUND_ONE_SERVER_AT_A_TIME=1 runs them one after the other.
# On PipeWire (through its PulseAudio interface), what most desktops run, the
# graph now and then misses a cycle, and plays the stream late or records the
# monitor short by it: the tests forgive that only where the graph's own
# profile shows the miss, and say so ("forgiven:", recording/loop_match.h);
# the command ends with every miss forgiven in the run (below).
# Without realtime priority (a container without CAP_SYS_NICE) it misses them
# far more often; the log says which this was.
# sound_tests pulse|pipewire PART: one part of the sound tests on a server of
# that kind (PART counts from 1).
sound_tests() {
  local server=$1 part=$2 dir socket x_dir_of_part x_display
  x_dir_of_part=${sound_x_dirs[$(( (part - 1) * 2 ))]}
  [ "$server" = pulse ] || x_dir_of_part=${sound_x_dirs[$(( (part - 1) * 2 + 1 ))]}
  x_display=$(cat "$x_dir_of_part/display")
  if [ "$server" = pulse ]; then
    dir=${pulse_dirs[$((part - 1))]}
    socket=$dir/native
    echo "== sound tests on PulseAudio, part $part of $parts"
  else
    dir=${pipewire_dirs[$((part - 1))]}
    socket=$dir/pulse/native
    echo "== sound tests on PipeWire, part $part of $parts"
    if ps -L -o cls= -p "$(cat "$dir/pipewire.pid")" | grep -qw FF; then
      echo "PipeWire's graph runs at realtime priority"
    else
      echo "PipeWire's graph runs without realtime priority: it misses cycles more often"
    fi
  fi
  PULSE_SERVER="unix:$socket" KVINTALA_PULSE_DIR="$dir" KVINTALA_X_DISPLAY=$x_display \
    KVINTALA_SOUND_SERVER=$server KVINTALA_FORGIVEN_LOG="$dir/forgiven.log" \
    ctest --test-dir build-test --output-on-failure -L sound -I "$part,,$parts"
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
logs=()
if [ "$parts" -gt 1 ]; then
  pids=()
  for server in pulse pipewire; do
    for ((part = 1; part <= parts; part++)); do
      [ "$server/$part" = pulse/1 ] && continue  # in the foreground, below
      logs+=("$(mktemp /tmp/kvintala-sound-tests.XXXXXX)")
      sound_tests "$server" "$part" >"${logs[-1]}" 2>&1 &
      pids+=($!)
    done
  done
  logs+=("$(mktemp /tmp/kvintala-tsan-tests.XXXXXX)")
  tsan_sound_tests >"${logs[-1]}" 2>&1 &
  pids+=($!)
  sound_tests pulse 1 || status=1
  for pid in "${pids[@]}"; do wait "$pid" || status=1; done
else
  logs+=("$(mktemp /tmp/kvintala-sound-tests.XXXXXX)" "$(mktemp /tmp/kvintala-tsan-tests.XXXXXX)")
  sound_tests pulse 1 || status=1
  sound_tests pipewire 1 >"${logs[0]}" 2>&1 || status=1
  tsan_sound_tests >"${logs[1]}" 2>&1 || status=1
fi
cat "${logs[@]}"; rm -f "${logs[@]}"
# Every miss forgiven on PipeWire's word in this run, passing tests' too, each
# with its test and the graph's evidence (written by recording/loop_match.cpp;
# PulseAudio forgives none).
forgiven=$(cat "${pipewire_dirs[@]/%//forgiven.log}" 2>/dev/null || true)
echo "== missed cycles forgiven on PipeWire's word: $(grep -c . <<<"$forgiven")"
[ -z "$forgiven" ] || echo "$forgiven"
exit $status
