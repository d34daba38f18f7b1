# SPDX-License-Identifier: GPL-3.0-or-later
# Sourced by the private server scripts (private-pulse.sh, private-pipewire.sh,
# private-x.sh), which define start and stop and end with
#   . "$(dirname "$0")/private-server.sh"; private_server "$@"

# private_server start|stop DIR [OPTIONS...]: sets dir and runs the script's
# start (with every argument) or stop; anything else is a usage error.
private_server() {
  local cmd=${1:-}
  dir=${2:-}
  if [ -z "$dir" ] || { [ "$cmd" != start ] && [ "$cmd" != stop ]; }; then
    echo "usage: $0 start|stop DIR" >&2
    exit 2
  fi
  case "$cmd" in
    start) start "$@" ;;
    stop) stop ;;
  esac
}

# stop_pid FILE: ends the process whose PID FILE holds, politely first, then
# for certain after 5 s; removes FILE.  A process already gone is no error.
stop_pid() {
  local file=$1 pid
  [ -f "$file" ] || return 0
  pid=$(cat "$file")
  if kill "$pid" 2>/dev/null; then
    for _ in $(seq 1 50); do
      kill -0 "$pid" 2>/dev/null || break
      sleep 0.1
    done
    kill -9 "$pid" 2>/dev/null || true
  fi
  rm -f "$file"
}
