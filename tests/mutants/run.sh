#!/usr/bin/env bash
# Plants each fault of tests/mutants/*.patch (or those named) in a scratch
# copy of the tree, builds the Release build there and runs the tests its
# "# Caught by:" line names: each named test must fail with the fault (a
# named e2e script counts as failing when any of its ctest entries does,
# its shares or cases). A named test that passes, a name that matches no
# test, a patch that no longer applies, or a build that fails, fails this
# script, naming the fault. MUTANT_FULL=1 runs the rest of the suite too,
# after the named tests, and prints every other test that caught the fault.
# Assumes the suite passes without any fault (make test first).
#
#   bash tests/mutants/run.sh [PATCH...]
#
# MUTANT_SLOTS scratch copies work side by side (default: one per 4 cores,
# at least one), each taking its faults one after another: the copy is
# built once, and each fault applied, built, tested and taken back, so only
# what a patch touches is built again. ccache, where installed, is shared
# by the copies.
set -uo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
cores=$(nproc)
# MUTANT_JOBS: the jobs of each copy's build and tests (default: every core).
jobs=${MUTANT_JOBS:-$cores}
if [ "$#" -gt 0 ]; then
  patches=()
  for patch in "$@"; do patches+=("$(realpath "$patch")"); done
else
  patches=("$root"/tests/mutants/*.patch)
fi
[ -e "${patches[0]}" ] || { echo "no patches in tests/mutants"; exit 1; }
slots=${MUTANT_SLOTS:-$((cores / 4))}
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

# caught_by PATCH: the names of its "# Caught by:" line, one a line, each
# without the words in brackets after it.
caught_by() {
  sed -n 's/^# Caught by: *//p' "$1" | head -n 1 | sed 's/([^)]*)//g' | tr ',' '\n' | sed 's/^ *//; s/ *$//' | grep .
}

# name_regex NAME: the ctest entries of NAME: a GoogleTest name, also as one
# of a parameterised suite's (Prefix/Suite.Test/N), or an e2e script with
# its shares (e2e.x.1of6).
name_regex() {
  local quoted=${1//./\\.}
  printf '(^|/)%s($|/|\\.[0-9]+of[0-9]+$)' "$quoted"
}

# failed_tests LOG: the ctest entries that failed in LOG, one a line.
failed_tests() {
  sed -n '/^The following tests FAILED:/,$s/^[[:space:]]*[0-9]* - \(.*\) ([^)]*)$/\1/p' "$1"
}

# mutant SLOT PATCH: plants, builds, tests, takes back; writes the verdict
# line to $scratch/<name>.verdict and the details to <name>.log.
mutant() {
  local tree=$1 patch=$2 name
  name=$(basename "$patch" .patch)
  local log=$scratch/$name.log verdict=$scratch/$name.verdict began=$SECONDS
  local names=() regex="" entry
  mapfile -t names < <(caught_by "$patch")
  if [ "${#names[@]}" -eq 0 ]; then
    echo "FAIL $name: no \"# Caught by:\" line" >"$verdict"
    return
  fi
  for entry in "${names[@]}"; do regex+="${regex:+|}$(name_regex "$entry")"; done
  if ! (cd "$tree" && git apply "$patch") >>"$log" 2>&1; then
    echo "FAIL $name: the patch no longer applies" >"$verdict"
    return
  fi
  # A fault of the Windows build ("# Build: windows") is planted in the
  # copy's Windows test build, made the first time one needs it, and its
  # tests run under wine.
  local build=$tree/build runner=()
  if [ "$(sed -n 's/^# Build: *//p' "$patch" | head -n 1)" = windows ]; then
    build=$tree/build-win-test
    runner=(bash "$tree/tests/harness/with-wineserver.sh" "$build/wine-prefix")
    [ -f "$build/CMakeCache.txt" ] ||
      cmake -S "$tree" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DHGBELL_MINGW_THREADS=posix \
        -DCMAKE_TOOLCHAIN_FILE="$tree/cmake/toolchain/mingw-w64-i686.cmake" >>"$log" 2>&1
  fi
  if ! cmake --build "$build" -j "$jobs" >>"$log" 2>&1; then
    echo "FAIL $name: the build fails with it" >"$verdict"
  else
    local named_log=$scratch/$name.named.log failed missed=() others=""
    (cd "$build" && "${runner[@]}" ctest -j "$jobs" --timeout 300 --label-exclude race -R "$regex") >"$named_log" 2>&1
    cat "$named_log" >>"$log"
    failed=$(failed_tests "$named_log")
    local ran
    ran=$(sed -n 's/^ *[0-9]*\/[0-9]* Test *#[0-9]*: \([^ ]*\) .*/\1/p' "$named_log")
    for entry in "${names[@]}"; do
      if ! grep -qE "$(name_regex "$entry")" <<<"$failed"; then
        if grep -qE "$(name_regex "$entry")" <<<"$ran"; then
          missed+=("$entry (passed)")
        else
          missed+=("$entry (no such test)")
        fi
      fi
    done
    if [ -n "${MUTANT_FULL:-}" ]; then
      (cd "$build" && "${runner[@]}" ctest -j "$jobs" --timeout 300 --label-exclude race -E "$regex") >"$scratch/$name.rest.log" 2>&1
      cat "$scratch/$name.rest.log" >>"$log"
      others=$(failed_tests "$scratch/$name.rest.log" | tr '\n' ' ')
      others="; the rest of the suite: ${others:-none caught it}"
    fi
    if [ "${#missed[@]}" -gt 0 ]; then
      echo "FAIL $name: not caught by ${missed[*]}$others" >"$verdict"
    else
      echo "caught $name ($((SECONDS - began)) s) by: $(tr '\n' ' ' <<<"$failed")$others" >"$verdict"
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
    cmake --build "$tree/build" -j "$jobs"; } >"$scratch/copy$n.log" 2>&1; then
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
