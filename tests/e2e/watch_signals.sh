#!/usr/bin/env bash
# hgbell --watch against what its host does to it: started under nohup, a
# SIGHUP passes it by; its output a pipe that closes (| head -1), it goes
# on; under ulimit -f 4 its run fails with "File too large" and the watch
# goes on; SIGUSR1, SIGQUIT and SIGALRM in the middle of a run end it by
# that signal with no temporary file left and the bulletins intact; the
# time zone's file swapped under it, its next run takes the new zone's
# date; another run holding the folder, it says it waits and a SIGTERM
# ends it within a second; a run that failed for a missing folder tried
# again on its own once the folder is there; a bulletin deleted by hand
# written again; its folder removed, it ends with status 1 and says why.
source "$(dirname "$0")/support/e2e.bash"
source "$(dirname "$0")/support/watch.bash"
day=03/14/25
noon='2025-03-14 12:00:00'

# nohup: SIGHUP stays ignored; the watch goes on and still runs.
case_nohup() {
  board nohup
  start_watch "$noon" nohup
  expect_pair "first pair under nohup" "rows 30 count 30"
  kill -HUP "$watch_pid"
  # An ignored signal is never pending: taken at once. The caller added
  # next must still bring a run.
  wait_until "SIGHUP taken" signal_taken "$watch_pid" 1
  alive "$watch_pid" || fail "SIGHUP ended a watch started under nohup"
  add_callers 1 "$day"
  expect_pair "a caller added after SIGHUP" "rows 31 count 31"
  stop_watch TERM 0
}

# Its output a pipe whose reader has gone: the next runs still run.
case_closed_pipe() {
  board pipe
  # The reader is a head of the test's own, through a FIFO, so that the
  # test can wait for it to end.
  mkfifo watch.fifo || fail "mkfifo"
  head -n1 <watch.fifo >head.out &
  head_pid=$!
  env --default-signal LD_PRELOAD="$faketime_lib" FAKETIME="@$noon" FAKETIME_DONT_RESET=1 "$hgbell" --watch \
    2>watch.err </dev/null >watch.fifo &
  watch_pid=$!
  watch_pids+=("$watch_pid")
  expect_pair "the first pair into a pipe" "rows 30 count 30"
  wait_until "head's one line" test -s head.out
  # head gone, the pipe has no reader: the next run writes into it.
  head_gone() { ! alive "$head_pid"; }
  wait_until "head's end" head_gone
  add_callers 1 "$day"
  expect_pair "a caller added after the pipe closed" "rows 31 count 31"
  add_callers 1 "$day"
  expect_pair "and another" "rows 32 count 32"
  [ "$(grep -c . watch.err)" = 0 ] || fail "the closed pipe told on standard error: $(cat watch.err)"
  stop_watch TERM 0
}

# A file size limit: the run fails as a write does, the watch goes on.
case_size_limit() {
  board limited
  add_callers 200 "$day"
  start_watch "$noon" bash -c 'ulimit -f 4 && exec "$@"' limited
  wait_until "the cause of the failed run" grep -q '^hgbell: cannot write .*: File too large$' watch.err
  # The watch goes on: a caller added brings one more run, which fails the
  # same way.
  causes=$(grep -c 'File too large$' watch.err)
  add_callers 1 "$day"
  more_causes() { [ "$(grep -c 'File too large$' watch.err)" -gt "$causes" ]; }
  wait_until "the next run's cause" more_causes
  alive "$watch_pid" || fail "the file size limit ended the watch"
  no_temporary_files .
  [ ! -e RECENT.BBS ] && [ ! -e RECENT.ANS ] || fail "a bulletin was written past the size limit"
  note "ulimit -f 4: $(head -n1 watch.err)"
  # The failed run's work files stay, as a plain run's do, for the next run to remove.
  kill -TERM "$watch_pid"
  wait "$watch_pid"
  status=$?
  [ "$status" = 0 ] || fail "SIGTERM under the size limit: status $status"
  no_temporary_files .
}

# ended_by SIGNAL: another ending signal in the middle of a run: it ends by
# that signal, the temporary files removed, the earlier bulletins intact.
# The gate holds the run while it writes the ANSI bulletin (on the
# machine's own clock).
ended_by() {
  local signal=$1
  board "ended_$signal" "$(date +%m/%d/%y)"
  printf 'earlier MONO\r\n' >RECENT.BBS
  printf 'earlier ANSI\r\n' >RECENT.ANS
  keep RECENT.BBS RECENT.ANS
  gate "HGBELL_GATE_WRITES=.RECENT.ANS.hgbell-*"
  start_watch '' "${gated[@]}"
  held=$(gate_wait_held "$watch_pid")
  compgen -G '.RECENT.ANS.hgbell-*' >/dev/null || fail "SIG$signal: no ANSI bulletin being written ($held)"
  kill -"$signal" "$watch_pid"
  gate_release
  wait "$watch_pid"
  status=$?
  [ "$status" = $((128 + $(kill -l "$signal"))) ] || fail "SIG$signal: status $status: $(cat watch.err)"
  no_temporary_files .
  unchanged RECENT.BBS RECENT.ANS
  note "SIG$signal during a run ($held): status $status, no temporary file, the earlier pair kept"
}
case_sigusr1() { ended_by USR1; }
case_sigquit() { ended_by QUIT; }
case_sigalrm() { ended_by ALRM; }

# The zone's file swapped under a running watch: 23:30 in UTC is 08:30
# of the next day in Tokyo, and the next run lists the next day's callers.
case_zone_swapped() {
  zones=/usr/share/zoneinfo
  [ -f $zones/Asia/Tokyo ] || skip "no zone files (Debian package tzdata)"
  board zone
  add_callers 4 03/15/25
  cp $zones/UTC "$work/tz"
  export TZ=":$work/tz"
  start_watch '2025-03-14 23:30:00'
  unset TZ
  expect_pair "the pair in UTC" "rows 30 count 30"
  cp $zones/Asia/Tokyo "$work/tz.new" && mv "$work/tz.new" "$work/tz"
  expect_pair "the pair in Tokyo" "rows 4 count 4"
  grep -q "^hgbell $version_pattern, run of 2025-03-15 08:3[0-9]:[0-9][0-9]\$" watch.out ||
    fail "no run in the new zone: $(cat watch.out)"
  stop_watch TERM 0
}

# Another run holds the folder: the watch says it waits, and SIGTERM
# ends that wait within a second.
case_lock_held() {
  require flock util-linux
  board locked
  # Locked through a descriptor of this shell's, as another run locks it.
  exec {lock_fd}<.
  flock -x -n "$lock_fd" || fail "flock of the board folder"
  start_watch "$noon"
  wait_until "the watch's word that it waits" grep -qx 'Waiting for the other run in this folder to finish.' watch.out
  # Asleep in that wait, not on its way to it.
  asleep() { grep -q '^State:[[:space:]]*S' "/proc/$watch_pid/status" 2>/dev/null; }
  wait_until "the watch asleep in its wait" asleep
  start=$EPOCHREALTIME
  kill -TERM "$watch_pid"
  for _ in $(seq 50); do alive "$watch_pid" || break; sleep 0.02; done
  alive "$watch_pid" && fail "SIGTERM did not end the wait for the lock within a second"
  wait "$watch_pid"
  status=$?
  [ "$status" = 0 ] || fail "SIGTERM in the wait for the lock: status $status"
  no_work_files "SIGTERM in the wait for the lock"
  [ ! -e RECENT.BBS ] || fail "a run went on past the held lock"
  note "waiting for the lock: SIGTERM ended the watch after $(bc <<<"scale=2; ($EPOCHREALTIME - $start) / 1") s, status 0"
  exec {lock_fd}<&-
}

# A failed run tried again on its own; a bulletin deleted by hand.
case_retried() {
  board retried
  write_config "Watch BBS" "Sid Sysop" Sid "Cora Cosysop" Cora USERS.DAT news/RECENT.BBS news/RECENT.ANS R Y
  start_watch "$noon"
  wait_until "the cause of the failed run" grep -q 'news/RECENT.BBS' watch.err
  mkdir news
  start=$EPOCHSECONDS
  wait_until "the retried run" test -s news/RECENT.ANS
  note "bulletins' folder made: the pair after $((EPOCHSECONDS - start)) s, by the retry"
  rm news/RECENT.BBS
  wait_until "the deleted bulletin written again" test -s news/RECENT.BBS
  stop_watch TERM 0
}

# Its folder removed: it ends with status 1, and says why.
case_folder_removed() {
  board gone/board
  start_watch "$noon"
  expect_pair "first pair" "rows 30 count 30"
  # Its log where the removal cannot take it.
  mv watch.out watch.err ..
  cd .. && rm -rf board
  start=$EPOCHSECONDS
  watch_ended() { ! alive "$watch_pid"; }
  wait_until "the watch's end once its folder was removed" watch_ended
  wait "$watch_pid"
  status=$?
  [ "$status" = 1 ] || fail "folder removed: status $status: $(cat watch.err)"
  grep -qx "hgbell: cannot watch $work/gone/board: the folder has been removed or moved" watch.err ||
    fail "folder removed: $(cat watch.err)"
  note "folder removed: status 1 after $((EPOCHSECONDS - start)) s: $(cat watch.err)"
}

run_cases
