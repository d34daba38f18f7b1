#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Lists every tracked source, script and build file whose first lines do not
# carry the licence's SPDX line; with --fix, adds the line in the file's own
# comment syntax (after a #! line or an XML declaration, which must stay first).
#   tools/spdx-check.sh [--fix] [DIR]   DIR: the checkout, by default this one
# Exit 0 when every file has it (or --fix added it), 1 when some lack it,
# 77 when DIR is not a git checkout (nothing says which files are tracked).
set -euo pipefail

fix=0
if [ "${1:-}" = "--fix" ]; then fix=1; shift; fi
dir=${1:-"$(dirname "$0")/.."}
cd "$dir"
git rev-parse --is-inside-work-tree >/dev/null 2>&1 || { echo "SKIP: $PWD is not a git checkout"; exit 77; }

licence=GPL-3.0-or-later
# How far down the line may sit: below a #! line or an XML declaration.
head_lines=3

# The comment style of a file: slash (//), hash (#), xml (<!-- -->), or
# nothing for a file that is not source, script or build text (or whose format
# has no comments, like the Debian change log and copyright templates).
style() {
  local path=$1 name=${1##*/}
  case "$name" in
    *.cpp | *.cc | *.cxx | *.h | *.hpp) echo slash; return ;;
    CMakeLists.txt | *.cmake | *.sh | *.supp) echo hash; return ;;
    *.xml.in) echo xml; return ;;
    *.cmake.in | *.sh.in) echo hash; return ;;
    *.h.in | *.cpp.in) echo slash; return ;;
    *.in) return ;;
  esac
  # Scripts without an extension, such as .ci/run.
  if [ -f "$path" ] && head -c 2 "$path" | grep -q '^#!'; then echo hash; fi
}

# The AppStream metadata carries its own licence, the one it declares.
identifier() {
  case "$1" in
    *.metainfo.xml.in) echo CC0-1.0 ;;
    *) echo "$licence" ;;
  esac
}

comment() {
  local text="SPDX-License-Identifier: $2"
  case "$1" in
    slash) echo "// $text" ;;
    hash) echo "# $text" ;;
    xml) echo "<!-- $text -->" ;;
  esac
}

add_line() {
  local path=$1 line=$2 tmp
  tmp=$(mktemp)
  awk -v line="$line" '
    NR == 1 && (/^#!/ || /^<\?xml/) { print; print line; done = 1; next }
    NR == 1 { print line; done = 1 }
    { print }
    END { if (!done) print line }' "$path" >"$tmp"
  # Written back in place, so the file keeps its mode (scripts stay executable).
  cat "$tmp" >"$path"
  rm -f "$tmp"
}

missing=0
while IFS= read -r -d '' path; do
  [ -f "$path" ] || continue
  kind=$(style "$path")
  [ -n "$kind" ] || continue
  id=$(identifier "$path")
  head -n "$head_lines" "$path" | grep -qF "SPDX-License-Identifier: $id" && continue
  if [ "$fix" -eq 1 ]; then
    add_line "$path" "$(comment "$kind" "$id")"
    echo "added: $path"
  else
    echo "no SPDX-License-Identifier: $id line: $path"
    missing=$((missing + 1))
  fi
done < <(git ls-files -z)

if [ "$missing" -gt 0 ]; then
  echo "$missing files lack the line; tools/spdx-check.sh --fix adds it" >&2
  exit 1
fi
