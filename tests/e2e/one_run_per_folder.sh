#!/usr/bin/env bash
# Two or more runs in one folder (two nodes' nightly events, a logoff event
# while the last run still goes): each waits for the one before it and then
# does its own complete run, so every run ends well and every bulletin pair
# is the one a single run writes.
source "$(dirname "$0")/support/e2e.bash"
require flock util-linux
cd "$work"
today=$(date +%m/%d/%y)
"$make_user_file" --records 2000 --today-share 0.15 --date "$today" --seed 11 --output USERS.DAT >/dev/null 2>&1 ||
  fail "make_user_file"
write_config "Busy BBS" "Sid Sysop" Sid "Cora Cosysop" Cora USERS.DAT RECENT.BBS RECENT.ANS R Y

# The pair of one run alone.
run_hgbell
expect_good_run "a single run"
cp RECENT.BBS single.bbs
cp RECENT.ANS single.ans

# Four runs started together, twenty times over.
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

# A run that finds the folder taken says so at once and waits; when the
# other run is gone it does its whole run.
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

# A waiting run stopped by a signal: its log ends with the whole waiting
# line, and nothing was touched.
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
echo PASS
