#!/usr/bin/env bash
# Started with no display at all, the program says so in one line on standard
# error and exits with status 1: no abort, no core dump, nothing on stdout.
#   no_display_test.sh PROGRAM
set -uo pipefail
program=$1
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT

cd "$dir"
env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$program" >out.txt 2>err.txt </dev/null
status=$?

fail=0
[ "$status" -eq 1 ] || { echo "exit status $status, expected 1"; fail=1; }
[ -s out.txt ] && { echo "unexpected standard output:"; cat out.txt; fail=1; }
[ "$(wc -l <err.txt)" -eq 1 ] || { echo "expected one line on standard error, got:"; cat err.txt; fail=1; }
grep -q "no display" err.txt || { echo "the line does not say what is missing:"; cat err.txt; fail=1; }
ls core* >/dev/null 2>&1 && { echo "a core file was left"; fail=1; }
[ "$fail" -eq 0 ] && echo "ok: $(cat err.txt)"
exit "$fail"
