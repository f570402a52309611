#!/usr/bin/env bash
# Beside a DOS board on a Unix machine: a configuration brought over from
# the DOS side names C:\TRIBBS\... in upper case, the Unix tree holds the
# same files in another case; HGBELL_DRIVE_C says where drive C: is. Then
# the Unix habits: --help, --version, an unknown option, the cause on the
# error screen, and setup's warnings.
source "$(dirname "$0")/support/e2e.bash"
golden_fixtures
when='2025-03-14 23:50:00'
pin_clock "$when"
run() { timeout 60 "${at_date[@]}" "$hgbell" "$@" >"$out_file" 2>"$err_file" </dev/null; status=$?; }

# The board's tree as the Linux side has it, names in mixed case, with
# earlier bulletins that the BBS shows under their own names.
tree() {
  rm -rf "$work/srv" "$work/node"
  mkdir -p "$work/srv/bbs/tribbs/MWork" "$work/srv/bbs/tribbs/Display" "$work/node"
  cp "$fixtures/USERS.DAT" "$work/srv/bbs/tribbs/MWork/users.dat"
  printf 'earlier MONO\r\n' >"$work/srv/bbs/tribbs/Display/Bullet8.bbs"
  printf 'earlier ANSI\r\n' >"$work/srv/bbs/tribbs/Display/bullet8.ANS"
  display=$work/srv/bbs/tribbs/Display
  cd "$work/node" || fail "cd"
}
# dos_config USERS MONO ANSI: the fixture's answers with these three paths.
dos_config() {
  { sed -n 1,5p "$fixtures/alias-all.cfg"; printf '"%s"\r\n' "$1" "$2" "$3"; sed -n 9,10p "$fixtures/alias-all.cfg"; } >hgbell.cfg
}

# DOS paths through HGBELL_DRIVE_C: both bulletins land in the BBS's own
# files, byte for byte those of a run with plain paths.
case_dos_paths() {
  tree
  dos_config 'C:\TRIBBS\MWORK\USERS.DAT' 'C:\TRIBBS\DISPLAY\BULLET8.BBS' 'c:/tribbs/display/bullet8.ans'
  HGBELL_DRIVE_C=$work/srv/bbs run
  [ "$status" -eq 0 ] || fail "DOS paths: status $status: $(cat "$err_file")"
  [ "$(ls "$display" | tr '\n' ' ')" = "Bullet8.bbs bullet8.ANS " ] || fail "DOS paths: the folder holds $(ls -A "$display")"
  cmp -s "$display/Bullet8.bbs" "$fixtures/alias-all.expected.bbs" || fail "DOS paths: MONO bulletin differs"
  cmp -s "$display/bullet8.ANS" "$fixtures/alias-all.expected.ans" || fail "DOS paths: ANSI bulletin differs"
  # The log names the files of this machine that were written.
  [ "$(tail -n1 "$out_file")" = "hgbell: wrote $display/Bullet8.bbs and $display/bullet8.ANS, 12 callers" ] ||
    fail "DOS paths: last line: $(tail -n1 "$out_file")"
  cmp -s "$work/srv/bbs/tribbs/MWork/users.dat" "$fixtures/USERS.DAT" || fail "DOS paths: the user file changed"
  no_work_files "DOS paths"
  no_temporary_files "$work"
}

# Relative DOS paths, from the node's folder, in another case again.
case_relative_dos_paths() {
  tree
  ln -s ../srv/bbs/tribbs TRIBBS
  dos_config 'tribbs\mwork\USERS.DAT' 'TRIBBS\DISPLAY\BULLET8.BBS' 'TRIBBS\DISPLAY\NEW.ANS'
  run
  [ "$status" -eq 0 ] || fail "relative DOS paths: status $status: $(cat "$err_file")"
  cmp -s "$display/Bullet8.bbs" "$fixtures/alias-all.expected.bbs" || fail "relative DOS paths: MONO bulletin differs"
  cmp -s "$display/NEW.ANS" "$fixtures/alias-all.expected.ans" || fail "relative DOS paths: a new bulletin under its name as written"
}

# A drive without its variable: the error screen, a cause that says what
# to do, and nothing created anywhere.
case_unmapped_drive() {
  tree
  dos_config 'C:\TRIBBS\MWORK\USERS.DAT' 'C:\TRIBBS\DISPLAY\BULLET8.BBS' 'C:\TRIBBS\DISPLAY\BULLET8.ANS'
  # What is newer than hgbell.cfg, but for the log's files. Those are made
  # first: made by the run, they would change the work folder's time.
  made() { find "$work" -newer hgbell.cfg | grep -v "^$work/\(out\|err\).txt$" | sort; }
  : >"$out_file" && : >"$err_file"
  before=$(made)
  env -u HGBELL_DRIVE_C "${at_date[@]}" "$hgbell" >"$out_file" 2>"$err_file" </dev/null
  status=$?
  expect_error_screen "an unmapped drive"
  grep -qxF 'hgbell: C:\TRIBBS\MWORK\USERS.DAT is a DOS path: set HGBELL_DRIVE_C to the folder that the BBS sees as drive C:' \
    "$err_file" || fail "unmapped drive: cause: $(cat "$err_file")"
  [ "$(ls -A | tr '\n' ' ')" = "hgbell.cfg " ] || fail "unmapped drive: the node's folder holds $(ls -A)"
  [ "$(made)" = "$before" ] || fail "unmapped drive: files were made: $(made)"
}

# Two names that differ from the configured one only in case, and none exactly.
case_ambiguous_name() {
  tree
  cp "$work/srv/bbs/tribbs/MWork/users.dat" "$work/srv/bbs/tribbs/MWork/Users.Dat"
  dos_config 'C:\TRIBBS\MWORK\USERS.DAT' 'C:\TRIBBS\DISPLAY\BULLET8.BBS' 'C:\TRIBBS\DISPLAY\BULLET8.ANS'
  HGBELL_DRIVE_C=$work/srv/bbs run
  expect_error_screen "an ambiguous name"
  grep -qF '"Users.Dat" and "users.dat"' "$err_file" || fail "ambiguous name: cause: $(cat "$err_file")"
  [ "$(cat "$display/Bullet8.bbs")" = $'earlier MONO\r' ] || fail "ambiguous name: the MONO bulletin changed"
  no_work_files "an ambiguous name"
}

# --help, --version and an unknown option read and write no file.
case_options() {
  tree
  dos_config 'C:\TRIBBS\MWORK\USERS.DAT' 'C:\TRIBBS\DISPLAY\BULLET8.BBS' 'C:\TRIBBS\DISPLAY\BULLET8.ANS'
  for option in -h --help -V --version -x --frobnicate; do
    HGBELL_DRIVE_C=$work/srv/bbs run "$option"
    case $option in
      -h | --help)
        [ "$status" -eq 0 ] || fail "$option: status $status"
        grep -q '^Usage: hgbell ' "$out_file" || fail "$option: no usage: $(cat "$out_file")"
        grep -q 'HGBELL_DRIVE_C' "$out_file" && grep -q 'hgbell(1)' "$out_file" || fail "$option: usage: $(cat "$out_file")"
        [ -s "$err_file" ] && fail "$option: standard error: $(cat "$err_file")" ;;
      -V | --version)
        [ "$status" -eq 0 ] || fail "$option: status $status"
        [ "$(cat "$out_file")" = "hgbell $version" ] || fail "$option: $(cat "$out_file")" ;;
      *)
        [ "$status" -eq 2 ] || fail "$option: status $status"
        [ "$(cat "$err_file")" = "hgbell: unknown option '$option'"$'\n'"Try 'hgbell --help'." ] ||
          fail "$option: standard error: $(cat "$err_file")"
        [ -s "$out_file" ] && fail "$option: standard output: $(cat "$out_file")" ;;
    esac
    [ "$(ls -A | tr '\n' ' ')" = "hgbell.cfg " ] || fail "$option: the folder holds $(ls -A)"
    [ "$(cat "$display/Bullet8.bbs")" = $'earlier MONO\r' ] || fail "$option: the MONO bulletin changed"
  done
}

# setup_answers: answers for setup with what it can see is wrong, in
# $answers, and the folder for it, entered: a board name too long for the
# title line, a SysOp name with a blank at its end while answer 10 leaves
# the SysOps out, an unmapped drive, and a mapped one without the folder,
# which names where it looked.
setup_answers() {
  mkdir -p "$work/setup" && cd "$work/setup" || fail "mkdir"
  board_name="A Board Whose Name Runs On Past The Title Line Ok"
  answers="$board_name"$'\nSid \nS\nCora\nC\nD:\\MWORK\\USERS.DAT\nC:\\NOWHERE\\B.BBS\nB.ANS\nAlias\nN\n'
  mkdir c
}

# Setup says what it can see is wrong, in plain mode on standard error and
# on a terminal in light red under its closing lines; hgbell.cfg is written
# as answered, and the status is 0.
case_setup_warnings() {
  setup_answers
  printf '%s' "$answers" | env -u HGBELL_DRIVE_D HGBELL_DRIVE_C="$work/setup/c" "$hgbell" setup >"$out_file" 2>"$err_file"
  status=$?
  [ "$status" -eq 0 ] || fail "setup with warnings: status $status"
  expected_warnings="hgbell: warning: The board name has 49 characters; 43 fit on the bulletins' title line before it wraps at 80 columns.
hgbell: warning: Answer 2, the SysOp's real name \"Sid \", ends with a blank: names are compared exactly, so the SysOp filter will not match it.
hgbell: warning: Answer 9 is none of R, r, A and a: the bulletins will list no names.
hgbell: warning: D:\\MWORK\\USERS.DAT is a DOS path: set HGBELL_DRIVE_D to the folder that the BBS sees as drive D:
hgbell: warning: The folder of the MONO bulletin C:\\NOWHERE\\B.BBS does not exist (looked for $work/setup/c/NOWHERE)."
  [ "$(cat "$err_file")" = "$expected_warnings" ] || fail "setup warnings: $(cat "$err_file")"
  grep -qxF $'"Alias"\r' hgbell.cfg || fail "setup did not write the answer as typed"
}

case_setup_warnings_on_a_terminal() {
  require tmux tmux
  setup_answers
  printf '%s' "$answers" >answers.txt
  terminal_script run.sh "env -u HGBELL_DRIVE_D HGBELL_DRIVE_C=$(printf %q "$work/setup/c") $(printf %q "$hgbell") setup <answers.txt"
  tmux_start setup-warnings "$work/setup" run.sh
  wait_until "the setup's status" test -e status
  [ "$(cat status)" = 0 ] || fail "terminal setup: status $(cat status)"
  # Broken at blanks, the rows after a warning's first indented.
  expect_row 16 "The board name has 49 characters; 43 fit on the bulletins' title line before it"
  expect_row 17 "  wraps at 80 columns."
  expect_colour 16 91 "The board name"
  expect_row 18 'Answer 2, the SysOp'"'"'s real name "Sid ", ends with a blank: names are compared'
  expect_row 19 "  exactly, so the SysOp filter will not match it."
  expect_row 20 "Answer 9 is none of R, r, A and a: the bulletins will list no names."
  expect_row 21 'D:\MWORK\USERS.DAT is a DOS path: set HGBELL_DRIVE_D to the folder that the BBS'
  expect_row 22 '  sees as drive D:'
  expect_row 23 'The folder of the MONO bulletin C:\NOWHERE\B.BBS does not exist (looked for'
  expect_row 24 "  $work/setup/c/NOWHERE)."
  tmux_stop
}

# The error screen on a terminal shows its cause on a line of its own.
case_error_cause_on_a_terminal() {
  require tmux tmux
  mkdir -p "$work/nocfg" && cd "$work/nocfg"
  terminal_script run.sh "$(printf %q "$hgbell")"
  tmux_start error-cause "$work/nocfg" run.sh
  expect_row 13 "                 ERROR: Please check HGBELL.CFG file for errors."
  expect_row 15 "               cannot open hgbell.cfg: No such file or directory"
  keys x
  wait_until "the run's status" test -e status
  [ "$(cat status)" = 1 ] || fail "error screen: status $(cat status)"
  tmux_stop
}

run_cases
