#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The player beside paplay and pw-play on one private PipeWire server, at the
# same time: the player's 1001 Hz loop (kvintala-soak play) on the null sink
# kvintala_null, paplay and pw-play each playing a long file of the same sine
# on a null sink of its own at their own default latency.  Each sink's monitor
# is recorded and its breaks counted the same way (kvintala-soak); the graph's
# own word in the same run: pw-top's error counts of each sink's driver and
# the nodes it drives, and pw-profiler's missed cycles of the player's sink.
# Prints one table, with the load average and whether the graph ran at
# realtime priority.
#   tools/bench-beside.sh [SECONDS [BUSY]]   (600 0)
# BUSY `yes` processes run beside it.  KVINTALA_BENCH_STALL="STREAM AT MS"
# (STREAM: player, paplay or pw-play) stops that stream's process with
# SIGSTOP AT seconds into the run for MS milliseconds: a break planted in one
# stream, to see it counted for that stream only (the player's process holds
# its recorder too; the server keeps what it records meanwhile).
# KVINTALA_BENCH_KEEP=1 keeps the run's folder (recordings' logs, pw-top's
# screens, the profile) in /tmp.
# Needs a build in build/ (kvintala-soak, kvintala-render) and the test
# packages (tools/install-deps.sh test).
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-600}; busy=${2:-0}
soak=build/tools/soak/kvintala-soak
render=build/render/kvintala-render
[ -x "$soak" ] && [ -x "$render" ] || { echo "build kvintala-soak and kvintala-render first" >&2; exit 2; }
read -r stall_stream stall_at stall_ms <<<"${KVINTALA_BENCH_STALL:-}" || true

work=$(mktemp -d /tmp/kvintala-beside.XXXXXX)
server_dir="$work/pipewire"
pids=()  # everything this script starts but the server and pw-top, ended by PID
top_pid=""; profile_pid=""
cleanup() {
  stop_top
  [ -z "$profile_pid" ] || kill -INT "$profile_pid" 2>/dev/null || true
  for pid in "${pids[@]}"; do kill -CONT "$pid" 2>/dev/null || true; kill "$pid" 2>/dev/null || true; done
  tools/private-pipewire.sh stop "$server_dir" || true
  [ -n "${KVINTALA_BENCH_KEEP:-}" ] || rm -rf "$work"
}
trap cleanup EXIT

# The same 1001 Hz loop as the player's, long enough for the whole run.
"$render" --rate 48000 sine 1001 -o "$work/one.wav"
sox "$work/one.wav" "$work/long.wav" repeat $((seconds + 60))

tools/private-pipewire.sh start "$server_dir"
export PULSE_SERVER="unix:$server_dir/pulse/native" PIPEWIRE_RUNTIME_DIR="$server_dir"
# Not KVINTALA_SOUND_SERVER: the recorders take no profile of their own.
unset KVINTALA_SOUND_SERVER
# The peers' sinks are modules of the server's PulseAudio interface: they go
# when it stops.
for sink in bench_paplay bench_pwplay; do
  pactl load-module module-null-sink sink_name=$sink rate=48000 format=s16le channels=1 >/dev/null
done
if ps -L -o cls= -p "$(cat "$server_dir/pipewire.pid")" | grep -qw FF; then realtime=yes; else realtime=no; fi

for _ in $(seq 1 "$busy"); do yes >/dev/null & pids+=($!); done

stop_top() { :; }
sink_running() {
  for _ in $(seq 1 100); do
    pactl list short sinks | awk -v s="$1" '$2 == s && $NF == "RUNNING" { found = 1 } END { exit !found }' && return 0
    sleep 0.1
  done
  echo "sink $1 did not start running" >&2
  exit 1
}

# The graph's own word on each sink, two ways.  pw-top's error counts: of
# each sink's driver (its xruns) and of the nodes it drives (which grow when
# they do not finish a cycle), read from its last screen.  And pw-profiler's log of the
# player's sink (as the sound tests take it, recording/graph_profile.cpp): it
# logs the first driver it hears from and no other, so it starts while the
# player's sink is the only one running, before the peers.
(TERM=xterm COLUMNS=200 LINES=60 exec script -qfc "exec pw-top" /dev/null >"$work/top.txt" 2>&1 </dev/null) &
top_pid=$!
stop_top() {
  [ -n "$top_pid" ] || return 0
  local child
  for child in $(ps -o pid= --ppid "$top_pid"); do kill -INT "$child" 2>/dev/null || true; done
  kill -INT "$top_pid" 2>/dev/null || true; wait "$top_pid" 2>/dev/null || true
  top_pid=""
}
profile() {
  local sink=$1 id
  id=$(pactl list sinks | awk -v s="$sink" '/^[[:space:]]*Name:/ { n = $2 } n == s && /object.id = / { gsub(/"/, "", $3); print $3; exit }')
  mkdir -p "$work/profile"
  (cd "$work/profile" && exec stdbuf -oL pw-profiler -o profile.log >out.txt 2>&1) & profile_pid=$!
  for _ in $(seq 1 50); do
    grep -q '^logging driver' "$work/profile/out.txt" 2>/dev/null && break
    sleep 0.1
  done
  grep -qx "logging driver $id" "$work/profile/out.txt" ||
    { echo "pw-profiler did not log $sink's driver (node $id): $(tr '\n' ' ' <"$work/profile/out.txt")" >&2; exit 1; }
}

echo "== one PipeWire ($(LC_ALL=C pactl info | sed -n 's/^Server Name: //p')), realtime $realtime, $busy busy processes, ${seconds}s"
KVINTALA_TEST_SINK=kvintala_null "$soak" play "$seconds" >"$work/player.txt" 2>"$work/player.err" & player_pid=$!
pids+=("$player_pid")
sink_running kvintala_null; profile kvintala_null
paplay --device=bench_paplay "$work/long.wav" & paplay_pid=$!; pids+=("$paplay_pid")
pw-play --target bench_pwplay "$work/long.wav" & pwplay_pid=$!; pids+=("$pwplay_pid")
sink_running bench_paplay; sink_running bench_pwplay
KVINTALA_TEST_SINK=bench_paplay "$soak" listen "$seconds" >"$work/paplay.txt" 2>"$work/paplay.err" & l1=$!
KVINTALA_TEST_SINK=bench_pwplay "$soak" listen "$seconds" >"$work/pw-play.txt" 2>"$work/pw-play.err" & l2=$!
pids+=("$l1" "$l2")
# What the graph counted before all the streams played is left out: pw-top's
# screen and the profile up to here.
start=$SECONDS
top_start=$(stat -c %s "$work/top.txt"); profile_start=$(wc -l <"$work/profile/profile.log")

if [ -n "${stall_stream:-}" ]; then
  case "$stall_stream" in
    player) stall_pid=$player_pid ;; paplay) stall_pid=$paplay_pid ;; pw-play) stall_pid=$pwplay_pid ;;
    *) echo "KVINTALA_BENCH_STALL: no stream $stall_stream" >&2; exit 2 ;;
  esac
  sleep "$stall_at"
  kill -STOP "$stall_pid"; sleep "$(awk -v ms="$stall_ms" 'BEGIN { print ms / 1000 }')"; kill -CONT "$stall_pid"
  echo "planted: $stall_stream (PID $stall_pid) stopped ${stall_ms} ms at ${stall_at} s"
fi
load_mid=""
# pw-top's counts go with a stream: its screen is read while all still play
# (the peers' recordings end during the player's rewrites).
while kill -0 "$l1" 2>/dev/null || kill -0 "$l2" 2>/dev/null; do
  [ -z "$load_mid" ] && [ $((SECONDS - start)) -ge $((seconds / 2)) ] && load_mid=$(cut -d' ' -f1-3 /proc/loadavg)
  sleep 0.2
done
kill -0 "$player_pid" 2>/dev/null || echo "(the player ended before the peers' recordings: its sink's counts may be gone)" >&2
stop_top
load_end=$(cut -d' ' -f1-3 /proc/loadavg)
status=0
wait "$player_pid" || { echo "(the player's rewrites were not measured)" >&2; }
wait "$l1" && wait "$l2" || status=1
# The peers and the busy processes, by PID; SIGINT lets the profiler finish
# its log.
for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
for pid in "${pids[@]}"; do wait "$pid" 2>/dev/null || true; done
pids=()
kill -INT "$profile_pid"; wait "$profile_pid" || true; profile_pid=""
stop_top

# pw-top's last screen (of its first BYTES of output, or all): per sink, the
# driver's cycle (samples) and its error count, and the error counts of the
# nodes it drives (streams and recorders).
graph_errors() {
  head -c "${2:-100000000000}" "$work/top.txt" | sed 's/\x1b\[[0-9;?]*[a-zA-Z]/\n/g' | tr -d '\r' | awk -v sink="$1" '
    /^S +ID +QUANT/ { found = 0; driver = "" }
    /^[RIC] +[0-9]+ / {
      if ($0 ~ / \+ /) { if (driver == sink) followers += $9 }
      else { driver = $NF; if (driver == sink) { found = 1; quant = $3; errors = $9; followers = 0 } }
    }
    END { if (found) printf "%s %s %s", quant, errors, followers; else printf "- 0 0" }'
}
# pw-profiler's log: a cycle is missed where the driver woke over 1.3 periods
# after the last or a node did not finish its part (as
# recording/graph_profile.cpp reads it); a run of missed cycles is one miss.
profile_misses() {
  awk -F'\t' -v from="$profile_start" 'NR > from {
      cycles++; late = $1 > 1.3 * $4; stuck = 0
      for (f = 5; f + 6 <= NF; f += 8) if ($f !~ /^ *$/ && $(f + 6) != 0 && $(f + 6) != 3) stuck = 1
      if (!late && !stuck) { inRun = 0; next }
      missed++
      if (!inRun) { runs++; inRun = 1; runStuck = 0 }
      if (stuck && !runStuck) { stuckRuns++; runStuck = 1 }
    } END {
      printf "%d misses (%d with a node unfinished, the rest the driver woke late; %d of %d cycles)",
             runs, stuckRuns, missed, cycles
    }' "$work/profile/profile.log"
}
figure() { sed -n "s/^$2 \([0-9]*\).*/\1/p" "$work/$1.txt"; }
samples() { sed -n "s/^$2 [0-9]* (\([0-9]*\) samples).*/\1/p" "$work/$1.txt"; }

echo "load_average $load_mid (midway), $load_end (end); realtime $realtime"
printf '%-8s %-14s %6s %22s %8s %18s\n' stream sink cycle "breaks late/same/ahead" lost "graph errors d/n"
for row in "player kvintala_null" "paplay bench_paplay" "pw-play bench_pwplay"; do
  read -r name sink <<<"$row"
  read -r quant errors followers <<<"$(graph_errors "$sink")"
  read -r _ errors0 followers0 <<<"$(graph_errors "$sink" "$top_start")"
  errors=$((errors - errors0)); followers=$((followers - followers0))
  if ! grep -q '^seconds' "$work/$name.txt"; then
    printf '%-8s %-14s %s\n' "$name" "$sink" "(no recording: $(tail -1 "$work/$name.err"))"
    status=1; continue
  fi
  late=$(figure "$name" late_dropouts_after_5s); early=$(figure "$name" late_dropouts_first_5s)
  same=$(figure "$name" same_timeline_dropouts); ahead=$(figure "$name" ahead_of_timeline_dropouts)
  lost=$(($(samples "$name" late_dropouts_after_5s) + $(samples "$name" same_timeline_dropouts) +
          $(samples "$name" ahead_of_timeline_dropouts)))
  [ "$early" = 0 ] || late="$late(+$early first 5 s)"
  printf '%-8s %-14s %6s %22s %8s %18s\n' "$name" "$sink" "$quant" "$late / $same / $ahead" "$lost" \
    "$errors / $followers"
done
echo "pw-profiler on kvintala_null: $(profile_misses)"
sed -n 's/^\(underflows_reported\|change_heard_ms\|target_buffer_ms\)/player \1/p' "$work/player.txt"
for name in player paplay pw-play; do sed "s/^/$name: /" "$work/$name.err"; done | grep dropout || true
exit "$status"
