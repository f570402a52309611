#!/usr/bin/env bash
# Run mode on the board of run_mode.sh with a limit on the size of files
# (ulimit -f, POSIX only): a bulletin that cannot be written whole leaves
# the earlier bulletins, status 1 and the cause; the next run is clean.
source "$(dirname "$0")/support/e2e.bash"
golden_board

case_file_size_limit() {
  new_board alias-all
  # A bulletin write that fails (files limited to 1 KiB: the work files fit, a
  # bulletin does not) leaves the previous bulletins as they were, no temporary
  # file, status 1, the cause on standard error; the work files stay for a look.
  printf 'previous MONO\r\n' >BULLETIN.BBS
  printf 'previous ANSI\r\n' >BULLETIN.ANS
  bash -c 'trap "" XFSZ; ulimit -f 1; exec "$@"' limited timeout 60 "${at_date[@]}" "$hgbell" \
    >out.txt 2>err.txt </dev/null
  status=$?
  [ "$status" -eq 1 ] || fail "full file: exit status $status"
  [ "$(cat BULLETIN.BBS)" = $'previous MONO\r' ] || fail "full file: MONO bulletin changed"
  [ "$(cat BULLETIN.ANS)" = $'previous ANSI\r' ] || fail "full file: ANSI bulletin changed"
  no_temporary_files .
  grep -qx 'ERROR: Please check HGBELL.CFG file for errors.' out.txt || fail "full file: no error screen"
  grep -q '^hgbell: cannot write BULLETIN.BBS: File too large$' err.txt || fail "full file: cause: $(cat err.txt)"
  [ -e hgbwname.dat ] || fail "full file: the work files of the failed run are gone"
  # The next run starts clean and writes the right bulletins.
  run >/dev/null 2>&1 </dev/null || fail "after failure: exit status $?"
  cmp BULLETIN.BBS "$fixtures/alias-all.expected.bbs" || fail "after failure: MONO bulletin differs"
  no_work_files "after failure"
}

run_cases
