#!/usr/bin/env bash
# The floors of src/ (ARCHITECTURE.md): an #include reaches its own folder
# or a floor below. Higher numbers are higher floors; the feature folders
# are numbered in the order of the run, so that each includes only those
# before it, and console/ and files/ share a floor without including each
# other. The tests keep to the same floors: a test in tests/<room>/
# includes its own room, the rooms below it, the test support
# (tests/support/) and the user-file generator (tools/). The test support
# includes src/ only; the harnesses (tests/harness/, tests/tools/, bench/,
# fuzz/) may include anything of src/ and tools/, but not each other or a
# room's tests, and only fuzz/ uses the test support. Every form counts:
# "x/y.h" or <x/y.h> of the tree's own folders, blanks before or after
# the #. Run by `make lint`; prints each include that goes up or sideways.
#
#   tools/check-includes.sh [TREE]
set -euo pipefail
cd "${1:-$(dirname "$0")/..}"

declare -A floor=(
  [app]=60
  [watch]=55 [setup]=55
  [run]=50
  [bulletin]=43 [listing]=42 [scan]=41 [config]=40
  [board]=35
  [console]=30 [files]=30
  [ending]=20
  [windows]=10
  [base]=0
)
# The folders outside src/ that an include may name.
harness_folders=" support tools bench fuzz harness "

status=0
complain() {
  echo "check-includes: $*" >&2
  status=1
}

# includes FILE...: "FILE:LINE:FOLDER:PATH" for each include of a path with
# a folder, quoted or in angle brackets; an angle-bracket one only when its
# folder is one of the tree's (not <sys/stat.h>).
includes() {
  grep -HnE '^[[:space:]]*#[[:space:]]*include[[:space:]]*["<][A-Za-z_0-9]+/' "$@" 2>/dev/null |
    sed -E 's|^([^:]*):([0-9]+):[[:space:]]*#[[:space:]]*include[[:space:]]*(["<])([A-Za-z_0-9]+)/([^">]*)[">].*|\1:\2:\3:\4:\4/\5|' |
    while IFS=: read -r file line mark folder path; do
      if [ "$mark" = '<' ] && [ -z "${floor[$folder]+set}" ] && [[ "$harness_folders" != *" $folder "* ]]; then continue; fi
      echo "$file:$line:$folder:$path"
    done
}

# rooms_test PATH: the include names a room's test helper (tests/<room>/),
# not a header of src/.
rooms_test() { [ ! -e "src/$1" ] && [ -e "tests/$1" ]; }

sources() { find "$@" -maxdepth 1 -type f \( -name '*.cc' -o -name '*.h' -o -name '*.c' \) 2>/dev/null | sort; }

# src/: down the floors only.
for dir in src/*/; do
  from=$(basename "$dir")
  if [ -z "${floor[$from]+set}" ]; then
    complain "src/$from/ has no floor in tools/check-includes.sh"
    continue
  fi
  mapfile -t files < <(sources "$dir")
  [ "${#files[@]}" -gt 0 ] || continue
  while IFS=: read -r file line to path; do
    [ "$to" != "$from" ] || continue
    if [ -z "${floor[$to]+set}" ] || [ "${floor[$to]}" -ge "${floor[$from]}" ]; then
      complain "$file:$line: src/$from/ may not include $to/: $path"
    fi
  done < <(includes "${files[@]}")
done

# tests/: a room's tests as its room; the support and the harnesses apart.
for dir in tests/*/; do
  from=$(basename "$dir")
  mapfile -t files < <(sources "$dir")
  [ "${#files[@]}" -gt 0 ] || continue
  if [ -z "${floor[$from]+set}" ] && [[ " support tools harness " != *" $from "* ]]; then
    complain "tests/$from/ is neither a room of tools/check-includes.sh nor the support or a harness"
    continue
  fi
  while IFS=: read -r file line to path; do
    case $from:$to in
      support:support | tools:tools | tools:support | harness:tools | harness:support) continue ;;
    esac
    if [ -n "${floor[$from]+set}" ]; then
      [ "$to" != "$from" ] && [ "$to" != support ] && [ "$to" != tools ] || continue
      if [ -z "${floor[$to]+set}" ] || [ "${floor[$to]}" -ge "${floor[$from]}" ]; then
        complain "$file:$line: tests/$from/ may not include $to/: $path"
      fi
    elif [ -z "${floor[$to]+set}" ]; then
      complain "$file:$line: tests/$from/ may not include $to/: $path"
    elif rooms_test "$path"; then
      complain "$file:$line: tests/$from/ may not include a room's tests: $path"
    fi
  done < <(includes "${files[@]}")
done

# bench/ and fuzz/: src/ and tools/; fuzz/ the test support too.
for from in bench fuzz; do
  mapfile -t files < <(find "$from" -type f \( -name '*.cc' -o -name '*.h' -o -name '*.c' \) 2>/dev/null | sort)
  [ "${#files[@]}" -gt 0 ] || continue
  while IFS=: read -r file line to path; do
    case $from:$to in
      bench:bench | fuzz:fuzz | *:tools | fuzz:support) continue ;;
    esac
    if [ -z "${floor[$to]+set}" ]; then
      complain "$file:$line: $from/ may not include $to/: $path"
    elif rooms_test "$path"; then
      complain "$file:$line: $from/ may not include a room's tests: $path"
    fi
  done < <(includes "${files[@]}")
done

[ "$status" -eq 0 ] && echo "check-includes: every include runs down"
exit "$status"
