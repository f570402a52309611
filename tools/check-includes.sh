#!/usr/bin/env bash
# The floors of src/ (ARCHITECTURE.md): an #include reaches its own folder
# or a floor below. Higher numbers are higher floors; the feature folders
# are numbered in the order of the run, so that each includes only those
# before it, and console/ and files/ share a floor without including each
# other. Run by `make lint`; prints each include that goes up or sideways.
set -euo pipefail
cd "$(dirname "$0")/.."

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

status=0
for dir in src/*/; do
  from=$(basename "$dir")
  if [ -z "${floor[$from]+set}" ]; then
    echo "check-includes: src/$from/ has no floor in tools/check-includes.sh" >&2
    status=1
    continue
  fi
  while IFS=: read -r file line text; do
    to=$(sed -n 's|^#include "\([a-z_0-9]*\)/.*|\1|p' <<<"$text")
    [ -n "$to" ] && [ "$to" != "$from" ] || continue
    if [ -z "${floor[$to]+set}" ] || [ "${floor[$to]}" -ge "${floor[$from]}" ]; then
      echo "check-includes: $file:$line: src/$from/ may not include $to/: ${text#\#include }" >&2
      status=1
    fi
  done < <(grep -Hn '^#include "' "$dir"* || true)
done
[ "$status" -eq 0 ] && echo "check-includes: every include runs down"
exit "$status"
