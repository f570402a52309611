#!/usr/bin/env bash
# Runs every fuzz target of a build once, each with the given libFuzzer
# limit, e.g.  bash fuzz/run.sh build-fuzz -max_total_time=60
#         or   bash fuzz/run.sh build-fuzz -runs=20000
# The checked-in seeds (fuzz/corpus/<target>) are read but never changed;
# what the fuzzer learns goes to <build>/corpus/<target>, and any input that
# breaks a target to <build>/artifacts/. Prints one line of figures per target.
set -uo pipefail
build=$(realpath "$1")
shift
limit=("$@")
here=$(cd "$(dirname "$0")" && pwd)
mkdir -p "$build/artifacts"
status=0
for target in "$build"/*_fuzz; do
  [ -x "$target" ] || continue
  name=$(basename "$target")
  mkdir -p "$build/corpus/$name"
  log="$build/$name.log"
  max_len=4096
  [ "$name" = whole_run_fuzz ] && max_len=16384
  # -timeout turns a hang into a failure; -error_exitcode keeps it visible.
  started=$(date +%s)
  "$target" "${limit[@]}" -max_len=$max_len -timeout=10 -print_final_stats=1 \
      -artifact_prefix="$build/artifacts/$name-" "$build/corpus/$name" "$here/corpus/$name" >"$log" 2>&1
  result=$?
  runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -n1)
  seconds=$(($(date +%s) - started))
  corpus=$(ls "$build/corpus/$name" | wc -l)
  if [ "$result" -eq 0 ]; then
    echo "$name: ${runs:-?} executions in ${seconds:-?} s, corpus $corpus, no failure"
  else
    echo "$name: FAILED (status $result) after ${runs:-?} executions; see $log"
    grep -m5 -E 'ERROR|invariant violated|SUMMARY|artifact' "$log"
    status=1
  fi
done
exit $status
