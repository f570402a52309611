#!/usr/bin/env bash
# Two or more runs in one folder (two nodes' nightly events, a logoff event
# while the last run still goes): each waits for the one before it and then
# does its own complete run, so every run ends well and every bulletin pair
# is the one a single run writes.
source "$(dirname "$0")/support/e2e.bash"
# Four runs started together, twenty times over.
case_four_at_once() {
  busy_board
  for trial in $(seq 1 20); do
    rm -f RECENT.BBS RECENT.ANS
    pids=()
    for n in 1 2 3 4; do
      timeout -k 5 120 "$hgbell" >"run$n.out" 2>"run$n.err" </dev/null &
      pids+=($!)
    done
    for n in 1 2 3 4; do
      wait "${pids[$((n - 1))]}"
      code=$?
      no_sanitizer_report "run$n.err"
      [ "$code" -eq 0 ] || fail "trial $trial, run $n: status $code: $(cat "run$n.err")"
    done
    cmp -s RECENT.BBS single.bbs || fail "trial $trial: the MONO bulletin is not a single run's"
    cmp -s RECENT.ANS single.ans || fail "trial $trial: the ANSI bulletin is not a single run's"
    no_work_files "trial $trial"
    no_temporary_files .
  done
  note "20 trials of four runs at once: every status 0, every pair a single run's"
}

run_cases
