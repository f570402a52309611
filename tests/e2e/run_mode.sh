#!/usr/bin/env bash
# Run mode end to end on a board of 300 users, 12 of them calling on the
# pinned date: both bulletins byte for byte against the checked-in ones, the
# work files gone, and the failure paths that must leave nothing garbled.
source "$(dirname "$0")/support/e2e.bash"
golden_board

# Both configurations: bulletins exactly as checked in, work files gone, and
# a log whose last line names both bulletins and the callers listed (all 12,
# or 10 without the SysOp and the Co-SysOp).
golden_run() {
  local config=$1
  new_board "$config"
  run >out.txt 2>err.txt </dev/null || fail "$config: exit status $?: $(cat err.txt)"
  posix_lines out.txt err.txt
  cmp BULLETIN.BBS "$fixtures/$config.expected.bbs" || fail "$config: MONO bulletin differs"
  cmp BULLETIN.ANS "$fixtures/$config.expected.ans" || fail "$config: ANSI bulletin differs"
  no_work_files "$config"
  [ -s err.txt ] && fail "$config: standard error: $(cat err.txt)"
  cmp -s USERS.DAT "$fixtures/USERS.DAT" || fail "$config: the user file was changed"
  for line in "HarrowgateBellwether  (v $version)" 'Search for Recent Callers complete.' \
              'Different Callers Today: 12' 'New Callers For Today: 3' \
              'Creating MONO screen.' 'Creating ANSI screen.'; do
    grep -qxF "$line" out.txt || fail "$config: no console line '$line' in: $(cat out.txt)"
  done
  [ "$(tail -n1 out.txt)" = "hgbell: wrote BULLETIN.BBS and BULLETIN.ANS, ${listed[$config]} callers" ] ||
    fail "$config: last line: $(tail -n1 out.txt)"
}
declare -A listed=([alias-all]=12 [real-nosysop]=10)
case_alias_all() { golden_run alias-all; }
case_real_nosysop() { golden_run real-nosysop; }

# The alias with a quote in it and the name with a comma arrive whole, in
# their own callers' rows.
case_quotes_and_commas_whole() {
  grep -qaF '  "Lucky" Lou                Winnipeg, MB                   Y    1   15:09' \
    "$fixtures/alias-all.expected.bbs" || fail "quoted alias not whole"
  grep -qaF '  Smith, Ryan                Salt Lake City, UT             N    4   06:21' \
    "$fixtures/real-nosysop.expected.bbs" || fail "name with a comma not whole"
}

# Work files an earlier failed run left do not reach this run's bulletins.
case_stale_work_files() {
  new_board alias-all
  for f in hgbwname.dat hgbwloca.dat hgbwcalf.dat hgbwcall.dat; do printf '"OLD CALLER"\r\n' >"$f"; done
  printf '5\r\n' >hgbwcalt.dat
  printf 'junk\r\n' >hgbwout.dat
  printf 'junk\r\n' >hgbwsort.dat
  run >/dev/null 2>&1 </dev/null || fail "stale: exit status $?"
  cmp BULLETIN.BBS "$fixtures/alias-all.expected.bbs" || fail "stale work files reached the MONO bulletin"
  cmp BULLETIN.ANS "$fixtures/alias-all.expected.ans" || fail "stale work files reached the ANSI bulletin"
  no_work_files stale
}

# A bulletin directory that does not exist: status 1, and neither bulletin
# is replaced, since both are made ready before either replaces its target.
case_missing_directory() {
  new_board alias-all
  sed -i 's|"BULLETIN.ANS"|"nowhere/BULLETIN.ANS"|' hgbell.cfg
  printf 'previous MONO\r\n' >BULLETIN.BBS
  run >out.txt 2>err.txt </dev/null
  [ $? -eq 1 ] || fail "missing directory: not status 1"
  posix_lines out.txt err.txt
  if grep -q 'wrote' out.txt; then fail "missing directory: a failed run says it wrote: $(cat out.txt)"; fi
  grep -q 'nowhere/BULLETIN.ANS' err.txt || fail "missing directory: cause: $(cat err.txt)"
  [ "$(cat BULLETIN.BBS)" = $'previous MONO\r' ] || fail "missing directory: MONO bulletin replaced"
  no_temporary_files .
}

# A user file without one complete record: the error screen with a cause
# that says so, and no work file left behind.
case_short_user_file() {
  new_board alias-all
  head -c 255 "$fixtures/USERS.DAT" >USERS.DAT
  run >/dev/null 2>err.txt </dev/null
  [ $? -eq 1 ] || fail "short user file: not status 1"
  posix_lines err.txt
  grep -qx 'hgbell: cannot read USERS.DAT: it holds no user record' err.txt || fail "short user file: cause: $(cat err.txt)"
  no_work_files "short user file"
}

# A missing user file is an error naming its path, and nothing is created.
case_missing_user_file() {
  new_board alias-all
  rm USERS.DAT
  run >/dev/null 2>err.txt </dev/null
  [ $? -eq 1 ] || fail "missing user file: not status 1"
  posix_lines err.txt
  grep -qx 'hgbell: cannot open USERS.DAT: No such file or directory' err.txt || fail "missing user file: cause: $(cat err.txt)"
  [ -e USERS.DAT ] && fail "missing user file: a file was created"
  no_work_files "missing user file"
}

# A first record without its NUL: no work file is made at all.
case_bad_first_record() {
  new_board alias-all
  printf 'XXXXXXXXXXXXXXXXXXXXXXXXXXXXXXX' | dd of=USERS.DAT bs=1 seek=47 conv=notrunc status=none
  run >/dev/null 2>err.txt </dev/null
  [ $? -eq 1 ] || fail "bad first record: not status 1"
  grep -q 'record 1\b' err.txt || fail "bad first record: cause: $(cat err.txt)"
  no_work_files "bad first record"
}

# Record 100 has a location without its NUL: the run stops there, and the
# work files hold the lines of the records before it (5 of today's callers).
case_bad_record() {
  new_board alias-all
  printf 'XXXXXXXXXXXXXXXXXXXXXXXXXXXXXXX' | dd of=USERS.DAT bs=1 seek=$((99 * 256 + 47)) conv=notrunc status=none
  run >/dev/null 2>err.txt </dev/null
  [ $? -eq 1 ] || fail "bad record: not status 1"
  grep -q 'record 100' err.txt || fail "bad record: cause: $(cat err.txt)"
  for f in hgbwname.dat hgbwloca.dat hgbwcalf.dat hgbwcalt.dat hgbwcall.dat; do
    [ "$(grep -c $'\r$' "$f")" -eq 5 ] || fail "bad record: $f has $(grep -c $'\r$' "$f") lines, expected 5"
  done
  [ ! -e BULLETIN.BBS ] || fail "bad record: a bulletin was written"
}

# On a terminal: the final screen of a run, and the prompt below it.
case_terminal() {
  require tmux tmux
  new_board alias-all
  terminal_script run.sh "$(printf '%q ' "${at_date[@]}" "$hgbell")"
  tmux_start run_mode "$work/board" run.sh
  wait_until "end of the terminal run" test -e status
  [ "$(cat status)" = 0 ] || fail "terminal run: status $(cat status)"
  wait_until "prompt after the terminal run" test -e stty.after
  # The last line first: once it shows, so does everything written before it.
  expect_row 18 "                               Creating ANSI screen."
  product="HarrowgateBellwether  (v $version)"  # centred
  expect_row 1 "$(printf '%*s' $(((80 - ${#product}) / 2)) '')$product"
  expect_row 11 "                        Search for Recent Callers complete."
  expect_row 13 "                            Different Callers Today: 12"
  expect_row 14 "                              New Callers For Today: 3"
  expect_row 17 "                               Creating MONO screen."
  below_last_line() { [ "$(tm display -p -t 0 '#{cursor_y}')" -ge 18 ]; }
  wait_until "prompt below the last line" below_last_line
  cmp BULLETIN.BBS "$fixtures/alias-all.expected.bbs" || fail "terminal run: MONO bulletin differs"
}

run_cases
