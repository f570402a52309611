#!/usr/bin/env bash
# A run that finds its folder locked (flock, from the shell: POSIX only)
# says so at once and waits, touching nothing; when the other run is gone
# it does its whole run; stopped by a signal while it waits, it leaves its
# log's last line whole. (one_run_per_folder.sh runs four at once.)
source "$(dirname "$0")/support/e2e.bash"
require flock util-linux
# A run that finds the folder taken says so at once and waits; when the
# other run is gone it does its whole run.
case_waits_then_runs() {
  busy_board
  exec {holder}<.
  flock -x "$holder" || fail "flock"
  "$hgbell" >waiting.out 2>waiting.err </dev/null {holder}<&- &
  pid=$!
  waiting_line() { grep -qF 'Waiting for the other run in this folder to finish.' waiting.out; }
  wait_until "the waiting line" waiting_line
  alive "$pid" || fail "the waiting run ended while the folder was taken"
  [ ! -e hgbwname.dat ] || fail "the waiting run touched the work files"
  exec {holder}<&-
  wait "$pid"
  status=$?
  err_file=$work/waiting.err
  expect_good_run "the run that waited"
  cmp -s RECENT.BBS single.bbs || fail "the run that waited wrote another MONO bulletin"
}

# A waiting run stopped by a signal: its log ends with the whole waiting
# line, and nothing was touched.
case_stopped_while_waiting() {
  busy_board
  cp RECENT.BBS before.bbs
  exec {holder}<.
  flock -x "$holder" || fail "flock"
  "$hgbell" >killed.out 2>killed.err </dev/null {holder}<&- &
  pid=$!
  waiting_line() { grep -qF 'Waiting for the other run in this folder to finish.' killed.out; }
  wait_until "the waiting line" waiting_line
  kill -TERM "$pid"
  wait "$pid"
  code=$?
  exec {holder}<&-
  [ "$code" -eq $((128 + 15)) ] || fail "the stopped run: status $code"
  [ "$(tail -c 1 killed.out | od -An -c | tr -d ' ')" = '\n' ] || fail "the log's last line has no end: $(tail -c 60 killed.out | od -c)"
  grep -qx 'Waiting for the other run in this folder to finish.' killed.out || fail "no whole waiting line: $(cat killed.out)"
  cmp -s RECENT.BBS before.bbs || fail "the stopped run changed the MONO bulletin"
  no_work_files "the stopped run"
}

run_cases
