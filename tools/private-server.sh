# Sourced by the private server scripts.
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
