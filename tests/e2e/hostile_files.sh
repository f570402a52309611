#!/usr/bin/env bash
# What another process, the shell or the system may put in a run's way:
# links planted at a work file's name, a configuration that is no file, a
# closed pipe, a file size limit, signals that end a process, a byte-order
# mark. Each ends in the old or the new pair of bulletins, never in a file
# written through a link, a hang or a false status.
source "$(dirname "$0")/support/e2e.bash"
cd "$work"
today=$(date +%m/%d/%y)
"$make_user_file" --records 3000 --today-share 0.02 --date "$today" --seed 5 --output users.dat >/dev/null 2>&1 ||
  fail "make_user_file"
printf 'root only\r\n' >victim
chmod 600 victim
keep victim

# fresh NAME: a board folder with earlier bulletins, entered.
fresh() {
  mkdir -p "$work/$1" && cd "$work/$1" || fail "mkdir"
  cp ../users.dat USERS.DAT
  write_config "Hostile BBS" "Sid Sysop" Sid "Cora Cosysop" Cora USERS.DAT RECENT.BBS RECENT.ANS R Y
  printf 'earlier MONO\r\n' >RECENT.BBS
  printf 'earlier ANSI\r\n' >RECENT.ANS
  keep RECENT.BBS RECENT.ANS
}
old_pair() { unchanged RECENT.BBS RECENT.ANS; }

# A link planted at each work file's name while the scan runs: the run
# stops on the error screen and writes nothing through it.
for name in hgbwname.dat hgbwcall.dat hgbwout.dat hgbwsort.dat; do
  fresh "link-$name"
  gate HGBELL_GATE_READS="$work/link-$name/USERS.DAT"
  "${gated[@]}" "$hgbell" >"$out_file" 2>"$err_file" </dev/null &
  pid=$!
  gate_wait_held "$pid" >/dev/null
  # The scan's own five files exist by now: the link takes the place of one.
  rm -f "$name"
  ln -s ../victim "$name"
  gate_release
  wait "$pid"
  status=$?
  no_sanitizer_report "$err_file"
  expect_error_screen "link at $name"
  (cd "$work" && unchanged victim)
  old_pair
  no_temporary_files .
done

# The same, racing: a loop plants the link as fast as it can during whole
# runs; the victim stays as it was in every one.
fresh racing
for trial in $(seq 1 10); do
  (while :; do ln -s ../victim hgbwout.dat 2>/dev/null; done) &
  looper=$!
  run_hgbell
  kill "$looper"
  wait "$looper" 2>/dev/null
  [ "$status" -le 1 ] || fail "racing link: status $status"
  (cd "$work" && unchanged victim)
  rm -f hgbwout.dat
done
note "racing links: the victim is intact after 10 runs"

# hgbell.cfg that is a FIFO, a folder or a device: refused at once.
for kind in fifo folder device; do
  fresh "config-$kind"
  rm hgbell.cfg
  case $kind in
    fifo) mkfifo hgbell.cfg ;;
    folder) mkdir hgbell.cfg ;;
    device) ln -s /dev/zero hgbell.cfg ;;
  esac
  run_hgbell 20
  expect_error_screen "hgbell.cfg as a $kind"
  grep -q 'hgbell.cfg' "$err_file" || fail "$kind: cause: $(cat "$err_file")"
  old_pair
done

# A closed pipe: the console is gone, the run goes on and its status is the run's.
for lines in 1 8; do
  fresh "pipe-$lines"
  "$hgbell" </dev/null 2>"$err_file" | head -"$lines" >/dev/null
  status=${PIPESTATUS[0]}
  expect_good_run "a pipe closed after $lines lines"
done

# A file size limit below a bulletin's size: the write fails, and the run
# takes the error path instead of dying of SIGXFSZ.
fresh size-limit
(ulimit -f 4 && exec "$hgbell" >"$out_file" 2>"$err_file" </dev/null)
status=$?
expect_error_screen "file size limit"
grep -q 'File too large' "$err_file" || fail "size limit: cause: $(cat "$err_file")"
old_pair
no_temporary_files .

# Signals whose default action ends a process, while a bulletin's
# temporary file is being written: the temporary file goes, the earlier
# bulletins stay, the process ends by that signal, and its log's last
# line is whole.
for signal in USR1 USR2 ALRM VTALRM PROF IO PWR XCPU RTMIN; do
  fresh "signal-$signal"
  gate HGBELL_GATE_WRITES='.RECENT.BBS.hgbell-*'
  "${gated[@]}" "$hgbell" >"$out_file" 2>"$err_file" </dev/null &
  pid=$!
  gate_wait_held "$pid" >/dev/null
  kill -"$signal" "$pid"
  gate_release
  wait "$pid"
  status=$?
  number=$(kill -l "$signal")
  [ "$status" -eq $((128 + number)) ] || fail "SIG$signal: status $status"
  old_pair
  no_temporary_files .
  [ "$(tail -c 1 "$out_file" | od -An -c | tr -d ' ')" = '\n' ] || fail "SIG$signal: the log's last line has no end"
done
note "USR1 USR2 ALRM VTALRM PROF IO PWR XCPU RTMIN: cleaned up and ended by the signal"

# A byte-order mark before the first line (a Windows editor's) is not part
# of the board name, and a comma in the name shifts no later line.
fresh plain
write_config "Hostile, BBS" "Sid Sysop" Sid "Cora Cosysop" Cora USERS.DAT RECENT.BBS RECENT.ANS R Y
run_hgbell
expect_good_run "without a mark"
cp RECENT.BBS plain.bbs
cp RECENT.ANS plain.ans
fresh marked
{ printf '\xef\xbb\xbf'; cat ../plain/hgbell.cfg; } >hgbell.cfg
run_hgbell
expect_good_run "with a mark"
cmp -s RECENT.BBS ../plain/plain.bbs || fail "the mark changed the MONO bulletin"
cmp -s RECENT.ANS ../plain/plain.ans || fail "the mark changed the ANSI bulletin"
echo PASS
