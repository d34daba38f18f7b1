#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Lists every tracked source, script and build file whose first lines do not
# carry the licence's SPDX line; with --fix, adds the line in the file's own
# comment syntax (after a #! line or an XML declaration, which must stay first).
# Lists too every such file the package's copyright file gives another
# licence, or a licence without its text.
#   tools/spdx-check.sh [--fix] [DIR]   DIR: the checkout, by default this one
# Exit 0 when every file has it (or --fix added it) and the copyright file
# agrees, 1 otherwise,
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

# The package's copyright file gives every file the licence its line names:
# the last Files: paragraph whose pattern matches the path governs it, as the
# format says, and each licence it names has a paragraph of its own text.
copyright=packaging/copyright.in
# Debian's short name for an SPDX identifier, in REPLY.
debian_name() {
  case "$1" in
    GPL-3.0-or-later) REPLY=GPL-3+ ;;
    *) REPLY=$1 ;;
  esac
}
# "PATTERN<tab>LICENCE" for each pattern of each Files: paragraph, in order,
# then "=<tab>LICENCE" for each stand-alone License: paragraph.
copyright_entries() {
  awk '
    /^$/ { files = ""; in_files = 0; first = 1; next }
    first && /^License:/ { sub(/^License: */, ""); print "=\t" $0 }
    /^Files:/ { sub(/^Files: */, ""); files = $0; in_files = 1; first = 0; next }
    in_files && /^ / { files = files " " $0; next }
    { in_files = 0; first = 0 }
    /^License:/ && files != "" {
      sub(/^License: */, "")
      n = split(files, pattern, " ")
      for (i = 1; i <= n; i++) print pattern[i] "\t" $0
    }' "$copyright"
}
patterns=()
given_licences=()
texts=" "
if [ -f "$copyright" ]; then
  while IFS=$'\t' read -r pattern given; do
    if [ "$pattern" = "=" ]; then
      texts+="$given "
    else
      patterns+=("$pattern")
      given_licences+=("$given")
    fi
  done < <(copyright_entries)
fi
# The licence the copyright file gives the path, or nothing, in REPLY.
licence_of() {
  local i
  REPLY=""
  for i in "${!patterns[@]}"; do
    # shellcheck disable=SC2053  # the pattern is a glob: * matches / as well
    if [[ $1 == ${patterns[$i]} ]]; then REPLY=${given_licences[$i]}; fi
  done
}

missing=0
uncovered=0
while IFS= read -r -d '' path; do
  [ -f "$path" ] || continue
  kind=$(style "$path")
  [ -n "$kind" ] || continue
  id=$(identifier "$path")
  if [ -f "$copyright" ]; then
    debian_name "$id"
    expected=$REPLY
    licence_of "$path"
    if [ "$REPLY" != "$expected" ]; then
      echo "$copyright gives $path the licence '${REPLY:-none}', its line says $id"
      uncovered=$((uncovered + 1))
    elif [[ $texts != *" $REPLY "* ]]; then
      echo "$copyright has no License: $REPLY paragraph with its text ($path is one file under it)"
      texts+="$REPLY "  # said once
      uncovered=$((uncovered + 1))
    fi
  fi
  head -n "$head_lines" "$path" | grep -qF "SPDX-License-Identifier: $id" && continue
  if [ "$fix" -eq 1 ]; then
    add_line "$path" "$(comment "$kind" "$id")"
    echo "added: $path"
  else
    echo "no SPDX-License-Identifier: $id line: $path"
    missing=$((missing + 1))
  fi
done < <(git ls-files -z)

if [ "$uncovered" -gt 0 ]; then
  echo "$uncovered files have no licence of theirs in $copyright" >&2
fi
if [ "$missing" -gt 0 ]; then
  echo "$missing files lack the line; tools/spdx-check.sh --fix adds it" >&2
fi
[ "$missing" -eq 0 ] && [ "$uncovered" -eq 0 ] || exit 1
