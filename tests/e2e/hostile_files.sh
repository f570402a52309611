#!/usr/bin/env bash
# What another process, the shell or the system may put in a run's way:
# links planted at a work file's name, a configuration that is no file, a
# closed pipe, a file size limit, signals that end a process, a byte-order
# mark. Each ends in the old or the new pair of bulletins, never in a file
# written through a link, a hang or a false status.
source "$(dirname "$0")/support/e2e.bash"
# One user file for every case, made once.
"$make_user_file" --records 3000 --today-share 0.02 --date "$(date +%m/%d/%y)" --seed 5 --output "$work/users.dat" \
  >/dev/null 2>&1 || fail "make_user_file"
users_file=$work/users.dat

# fresh NAME: a board folder with earlier bulletins, entered, beside a
# victim file that no run may write through a link.
fresh() {
  if [ ! -e "$work/victim" ]; then
    printf 'root only\r\n' >"$work/victim"
    chmod 600 "$work/victim"
    (cd "$work" && keep victim)
  fi
  mkdir -p "$work/$1" && cd "$work/$1" || fail "mkdir"
  cp "$users_file" USERS.DAT
  write_config "Hostile BBS" "Sid Sysop" Sid "Cora Cosysop" Cora USERS.DAT RECENT.BBS RECENT.ANS R Y
  printf 'earlier MONO\r\n' >RECENT.BBS
  printf 'earlier ANSI\r\n' >RECENT.ANS
  keep RECENT.BBS RECENT.ANS
}
old_pair() { unchanged RECENT.BBS RECENT.ANS; }

# planted_link NAME: a link planted at the work file NAME while the scan
# runs: the run stops on the error screen and writes nothing through it.
planted_link() {
  local name=$1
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
}
case_link_at_hgbwname() { planted_link hgbwname.dat; }
case_link_at_hgbwcall() { planted_link hgbwcall.dat; }
case_link_at_hgbwout() { planted_link hgbwout.dat; }
case_link_at_hgbwsort() { planted_link hgbwsort.dat; }

# The same, racing: a loop plants the link as fast as it can during whole
# runs; the victim stays as it was in every one.
case_racing_link() {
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
}

# config_as KIND: hgbell.cfg that is a FIFO, a folder or a device: refused
# at once.
config_as() {
  local kind=$1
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
}
case_config_as_fifo() { config_as fifo; }
case_config_as_folder() { config_as folder; }
case_config_as_device() { config_as device; }

# closed_pipe LINES: the console is gone after LINES lines, the run goes
# on and its status is the run's.
closed_pipe() {
  local lines=$1
  fresh "pipe-$lines"
  "$hgbell" </dev/null 2>"$err_file" | head -"$lines" >/dev/null
  status=${PIPESTATUS[0]}
  expect_good_run "a pipe closed after $lines lines"
}
case_pipe_closed_after_1_line() { closed_pipe 1; }
case_pipe_closed_after_8_lines() { closed_pipe 8; }

# A file size limit below a bulletin's size: the write fails, and the run
# takes the error path instead of dying of SIGXFSZ.
case_size_limit() {
  fresh size-limit
  (ulimit -f 4 && exec "$hgbell" >"$out_file" 2>"$err_file" </dev/null)
  status=$?
  expect_error_screen "file size limit"
  grep -q 'File too large' "$err_file" || fail "size limit: cause: $(cat "$err_file")"
  old_pair
  no_temporary_files .
}

# ended_by SIGNAL: a signal whose default action ends a process, while a
# bulletin's temporary file is being written: the temporary file goes, the
# earlier bulletins stay, the process ends by that signal, and its log's
# last line is whole.
ended_by() {
  local signal=$1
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
  note "SIG$signal: cleaned up and ended by the signal"
}
case_sigusr1() { ended_by USR1; }
case_sigusr2() { ended_by USR2; }
case_sigalrm() { ended_by ALRM; }
case_sigvtalrm() { ended_by VTALRM; }
case_sigprof() { ended_by PROF; }
case_sigio() { ended_by IO; }
case_sigpwr() { ended_by PWR; }
case_sigxcpu() { ended_by XCPU; }
case_sigrtmin() { ended_by RTMIN; }

# A byte-order mark before the first line (a Windows editor's) is not part
# of the board name, and a comma in the name shifts no later line.
case_byte_order_mark() {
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
}

run_cases
