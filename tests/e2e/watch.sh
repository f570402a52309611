#!/usr/bin/env bash
# hgbell --watch in a board folder of 300 users, the clock started by
# faketime: the first pair at once; a caller of today appended to the user
# file in both bulletins within a few seconds; a new board name in
# hgbell.cfg; a broken hgbell.cfg told on standard error while the earlier
# pair stays and the watch goes on, and the mended one bringing the next
# pair; a corrected hgbell.env taken likewise; a watch started at 23:59:57 writing the new day's pair after
# midnight. SIGTERM and SIGHUP end a watch with status 0, Ctrl-C (SIGINT)
# with 130, each within about a second and with no work or temporary file
# left; and a SIGTERM that comes during a run lets the run finish first.
# Under wine: ended by Ctrl-C (SIGINT), as wine has no other signal that a
# Windows program could take.
source "$(dirname "$0")/support/e2e.bash"
source "$(dirname "$0")/support/watch.bash"
day=03/14/25
noon='2025-03-14 12:00:00'

case_changes_through_a_day() {
  board day
  start_watch "$noon"
  expect_pair "first pair" "rows 30 count 30"
  grep -q "^hgbell $version_pattern, run of [0-9-]* [0-9:]*\$" watch.out || fail "no dated header: $(cat watch.out)"
  grep -qx 'hgbell: wrote RECENT.BBS and RECENT.ANS, 30 callers' watch.out || fail "no outcome line: $(cat watch.out)"
  add_callers 1 "$day"
  expect_pair "a caller of today added" "rows 31 count 31"
  # A caller of yesterday, then a change that makes a run: the pair that
  # run writes, with the new name, still lists 31.
  add_callers 1 01/01/20
  sed -i 's/^"Watch BBS"/"Watchful Board"/' hgbell.cfg
  expect_pair "a new board name" "rows 31 count 31"
  wait_until "the new board name in both" grep -qa 'Watchful Board' RECENT.BBS RECENT.ANS
  grep -qa 'Watchful Board' RECENT.ANS || fail "no new board name in the ANSI bulletin"
  pair_is "rows 31 count 31" || fail "a caller of yesterday was listed: $(pair)"
  local runs
  runs=$(grep -c '^hgbell: wrote ' watch.out)

  # A broken hgbell.cfg: its cause, the pair kept, the watch going on; a
  # caller added meanwhile makes no run; the mended hgbell.cfg makes one,
  # and the log shows that one and no other.
  keep RECENT.BBS RECENT.ANS hgbell.cfg
  printf '"Watchful Board"\r\n"Sid Sysop"\r\n' >hgbell.cfg
  wait_until "the cause of the broken hgbell.cfg" grep -qx 'hgbell: cannot read hgbell.cfg: input past end of file' watch.err
  unchanged RECENT.BBS RECENT.ANS
  alive "$watch_pid" || fail "the watch ended on a broken hgbell.cfg"
  no_work_files "broken hgbell.cfg"
  add_callers 2 "$day"
  unchanged RECENT.BBS RECENT.ANS
  cp hgbell.cfg.kept hgbell.cfg
  expect_pair "hgbell.cfg mended" "rows 33 count 33"
  [ "$(grep -c '^hgbell: wrote ' watch.out)" = $((runs + 1)) ] || fail "not one run after the mend: $(cat watch.out)"
  # Two lines a run: the dated header and the outcome on standard output,
  # the cause of the failed run on standard error.
  local headers
  headers=$(grep -c "^hgbell $version_pattern, run of " watch.out)
  [ "$headers" = $(($(grep -c '^hgbell: wrote ' watch.out) + 1)) ] || fail "headers and outcomes: $(cat watch.out)"
  [ $((2 * headers - 1)) = "$(grep -c . watch.out)" ] || fail "other lines on standard output: $(cat watch.out)"
  [ "$(grep -c . watch.err)" = 1 ] || fail "standard error: $(cat watch.err)"
  # The watch holds the folder's lock only while it runs: a run by hand
  # between its runs does not wait for it.
  run_hgbell 30
  [ "$status" -eq 0 ] || fail "a run by hand beside the watch: status $status: $(cat "$err_file")"
  ! grep -q 'Waiting for the other run' "$out_file" || fail "a run by hand waited for the idle watch"
  # Wine ends a program on SIGTERM as a kill would; its SIGINT is Ctrl-C.
  if windows; then
    stop_watch INT 130
  else
    stop_watch TERM 0
  fi
}

# A wrong folder in hgbell.env, told as a run's cause, and the corrected
# file taken by the same watch: no restart.
case_a_corrected_hgbell_env() {
  windows && skip "hgbell.env maps the drives of Linux; Windows has its own"
  board mapped
  mkdir -p srv/bbs && mv USERS.DAT srv/bbs/
  write_config "Watch BBS" "Sid Sysop" Sid "Cora Cosysop" Cora 'C:\USERS.DAT' RECENT.BBS RECENT.ANS R Y
  echo "HGBELL_DRIVE_C=$work/mapped/srv/nowhere" >hgbell.env
  start_watch "$noon" -u HGBELL_DRIVE_C
  wait_until "the cause of the wrong folder" grep -qF "cannot open $work/mapped/srv/nowhere/USERS.DAT" watch.err
  [ ! -e RECENT.BBS ] || fail "a pair from the wrong folder"
  echo "HGBELL_DRIVE_C=$work/mapped/srv/bbs" >hgbell.env
  expect_pair "hgbell.env corrected" "rows 30 count 30"
  stop_watch TERM 0
}

# Midnight: the new day starts with its own callers.
case_midnight() {
  board midnight
  add_callers 4 03/15/25
  start_watch '2025-03-14 23:59:57'
  expect_pair "the pair before midnight" "rows 30 count 30"
  expect_pair "the pair after midnight" "rows 4 count 4"
  grep -q "^hgbell $version_pattern, run of 2025-03-15 00:00:0[0-9]\$" watch.out || fail "no run after midnight: $(cat watch.out)"
  if windows; then
    stop_watch INT 130
    log_whole() { [ "$(tail -c 1 watch.crlf.out)" = "" ] && [ "$(tail -c 1 watch.crlf.err)" = "" ]; }
    wait_until "the watch's log written whole" log_whole
    posix_lines watch.crlf.out watch.crlf.err
  else
    stop_watch HUP 0
  fi
}

case_ctrl_c() {
  ! windows || skip "the other cases end the watch by Ctrl-C under wine"
  board interrupted
  start_watch "$noon"
  expect_pair "first pair" "rows 30 count 30"
  stop_watch INT 130
}

# A SIGTERM during a run: the run finishes, then the watch ends. The gate
# holds the first run while it writes the ANSI bulletin (on the machine's
# own clock: the gate is preloaded too).
case_sigterm_during_a_run() {
  ! windows || skip "wine has no SIGTERM that a Windows program could take"
  board held "$(date +%m/%d/%y)"
  gate "HGBELL_GATE_WRITES=.RECENT.ANS.hgbell-*"
  start_watch '' "${gated[@]}"
  local held status
  held=$(gate_wait_held "$watch_pid")
  kill -TERM "$watch_pid"
  # The signal taken (or held back), not merely sent: then the watch must
  # still be there, holding the run.
  wait_until "SIGTERM taken" signal_taken "$watch_pid" 15
  alive "$watch_pid" || fail "SIGTERM ended the run in progress"
  gate_release
  wait "$watch_pid"
  status=$?
  [ "$status" -eq 0 ] || fail "SIGTERM during a run: status $status"
  pair_is "rows 30 count 30" || fail "SIGTERM during a run: $(pair)"
  [ "$(grep -c '^hgbell: wrote ' watch.out)" = 1 ] || fail "SIGTERM during a run: $(cat watch.out)"
  no_work_files "SIGTERM during a run"
  no_temporary_files .
  note "SIGTERM during a run ($held): the run finished, status 0"
}

run_cases
