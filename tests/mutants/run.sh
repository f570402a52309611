#!/usr/bin/env bash
# Plants each fault of tests/mutants/*.patch (or those named) in a scratch
# copy of the tree, builds the Release build there and runs the whole suite:
# a fault the suite still passes with, a patch that no longer applies, or a
# build that fails, fails this script, naming the fault. For each fault it
# prints the tests that failed, which should include the ones its header
# names. Assumes the suite passes without any fault (make test first).
#
#   bash tests/mutants/run.sh [PATCH...]
#
# MUTANT_SLOTS scratch copies work side by side (default: one per 7 cores,
# at least one), each taking its faults one after another: the copy is
# built once, and each fault applied, built, tested and taken back, so only
# what a patch touches is built again. ccache, where installed, is shared
# by the copies.
set -uo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
cores=$(nproc)
if [ "$#" -gt 0 ]; then
  patches=()
  for patch in "$@"; do patches+=("$(realpath "$patch")"); done
else
  patches=("$root"/tests/mutants/*.patch)
fi
[ -e "${patches[0]}" ] || { echo "no patches in tests/mutants"; exit 1; }
slots=${MUTANT_SLOTS:-$((cores / 7))}
((slots >= 1)) || slots=1
((slots <= ${#patches[@]})) || slots=${#patches[@]}

scratch=$(mktemp -d /tmp/hgbell-mutants-XXXXXX)
# MUTANT_KEEP=1 keeps the copies and the suites' logs, to look into.
if [ -n "${MUTANT_KEEP:-}" ]; then
  echo "keeping $scratch"
else
  trap 'rm -rf "$scratch"' EXIT
fi
export CCACHE_NOHASHDIR=true

# The tree as it is now, tracked files and new ones not ignored.
copy_tree() {
  mkdir -p "$1"
  (cd "$root" && git ls-files -z --cached --others --exclude-standard |
    while IFS= read -r -d '' file; do [ -e "$file" ] && printf '%s\0' "$file"; done |
    tar --null -T - -cf -) | tar -xf - -C "$1"
}

# mutant SLOT PATCH: plants, builds, tests, takes back; writes the verdict
# line to $scratch/<name>.verdict and the details to <name>.log.
mutant() {
  local tree=$1 patch=$2 name
  name=$(basename "$patch" .patch)
  local log=$scratch/$name.log verdict=$scratch/$name.verdict began=$SECONDS
  if ! (cd "$tree" && git apply "$patch") >>"$log" 2>&1; then
    echo "FAIL $name: the patch no longer applies" >"$verdict"
    return
  fi
  if ! cmake --build "$tree/build" -j "$cores" >>"$log" 2>&1; then
    echo "FAIL $name: the build fails with it" >"$verdict"
  else
    (cd "$tree/build" && ctest -j "$cores" --timeout 300) >>"$log" 2>&1
    local failed
    failed=$(sed -n '/^The following tests FAILED:/,$s/^[[:space:]]*[0-9]* - \(.*\) ([^)]*)$/\1/p' "$log" | tr '\n' ' ')
    if [ -n "$failed" ]; then
      echo "caught $name ($((SECONDS - began)) s) by: $failed" >"$verdict"
    elif grep -q '100% tests passed' "$log"; then
      echo "FAIL $name: the suite passes with it (survived)" >"$verdict"
    else
      echo "FAIL $name: the suite did not run (see below)" >"$verdict"
    fi
  fi
  (cd "$tree" && git apply -R "$patch") >>"$log" 2>&1 || echo "FAIL $name: cannot take the patch back" >>"$verdict"
}

# slot N: the faults N, N + slots, ... in copy N.
slot() {
  local n=$1 tree=$scratch/copy$1 i
  export CCACHE_BASEDIR=$tree
  copy_tree "$tree"
  if ! { cmake -S "$tree" -B "$tree/build" -G Ninja -DCMAKE_BUILD_TYPE=Release &&
    cmake --build "$tree/build" -j "$cores"; } >"$scratch/copy$n.log" 2>&1; then
    for ((i = n; i < ${#patches[@]}; i += slots)); do
      local name
      name=$(basename "${patches[$i]}" .patch)
      echo "FAIL $name: the tree without it does not build" >"$scratch/$name.verdict"
      cp "$scratch/copy$n.log" "$scratch/$name.log"
    done
    return
  fi
  for ((i = n; i < ${#patches[@]}; i += slots)); do mutant "$tree" "${patches[$i]}"; done
}

started=$SECONDS
echo "${#patches[@]} planted faults, $slots at a time"
pids=()
for ((n = 0; n < slots; ++n)); do
  slot "$n" &
  pids+=($!)
done
for pid in "${pids[@]}"; do wait "$pid"; done

status=0
for patch in "${patches[@]}"; do
  name=$(basename "$patch" .patch)
  verdict=$(cat "$scratch/$name.verdict" 2>/dev/null || echo "FAIL $name: no verdict")
  echo "$verdict"
  case $verdict in
    caught*) ;;
    *)
      status=1
      [ -f "$scratch/$name.log" ] && tail -n 30 "$scratch/$name.log"
      ;;
  esac
done
echo "$((SECONDS - started)) s"
exit $status
