#!/usr/bin/env bash
# Names as DOS and Windows read them: "X.BBS.", "X.BBS " and "X.BBS. . " are
# the file X.BBS there, so a run compares, looks up and creates that name,
# and refuses two spellings of one file as it refuses one spelling twice.
# Here through a DOS path (C:\ as HGBELL_DRIVE_C), on Windows any path. And
# what is no regular file (a device, a FIFO, a folder) as a bulletin or the
# user file is refused before anything is written.
source "$(dirname "$0")/support/e2e.bash"
golden_board

# A board whose files are all in its folder, as drive C: on POSIX; $d is
# how its paths start in hgbell.cfg.
d='C:\'
[ "${HGBELL_E2E_TARGET:-}" != windows ] || d=
# board USERS MONO ANSI: a fresh board with earlier bulletins, and these as
# lines 6 to 8.
board() {
  new_board alias-all
  [ -z "$d" ] || export HGBELL_DRIVE_C=$work/board
  printf 'earlier MONO\r\n' >X.BBS
  printf 'earlier ANSI\r\n' >X.ANS
  { sed -n 1,5p "$fixtures/alias-all.cfg"; printf '"%s"\r\n' "$@"; sed -n 9,10p "$fixtures/alias-all.cfg"; } >hgbell.cfg
}
run_it() {
  run >"$out_file" 2>"$err_file" </dev/null
  status=$?
  posix_lines "$out_file" "$err_file"
  no_sanitizer_report "$err_file"
}
# refused WHAT CAUSE: the error screen with CAUSE in its line,
# and the board's folder as it was.
refused() {
  local before
  before=$(ls -l --time-style=+%s.%N)
  run_it
  expect_error_screen "$1"
  [[ "$(cat "$err_file")" == *"$2"* ]] || fail "$1: cause: $(cat "$err_file")"
  [ "$(ls -l --time-style=+%s.%N)" = "$before" ] || fail "$1: the folder holds $(ls -A)"
}

case_two_spellings_of_one_file() {
  local rows=(
    "X.BBS|X.BBS.|it is also the MONO bulletin"
    "X.BBS|X.BBS |it is also the MONO bulletin"
    "X.BBS. . |x.bbs|it is also the MONO bulletin"
    "X.BBS|hgbwout.dat.|it is the work file hgbwout.dat"
    "hgbell.cfg. |X.ANS|it is the configuration file hgbell.cfg"
    "USERS.DAT.|X.ANS|it is the user file @USERS.DAT"
  )
  local row mono ansi cause
  for row in "${rows[@]}"; do
    IFS='|' read -r mono ansi cause <<<"$row"
    board "${d}USERS.DAT" "$d$mono" "$d$ansi"
    # The run names the files of this machine.
    if [ -n "$d" ]; then cause=${cause/@/$work/board/}; else cause=${cause/@/}; fi
    refused "\"$mono\" and \"$ansi\"" "$cause"
  done
}

case_a_dot_or_blank_at_the_end_is_not_written() {
  board "${d}USERS.DAT " "${d}DISP\\A.BBS." "${d}DISP.\\A.ANS. . "
  mkdir DISP
  run_it
  [ "$status" -eq 0 ] || fail "status $status: $(cat "$err_file")"
  [ "$(ls -A DISP | tr '\n' ' ')" = "A.ANS A.BBS " ] || fail "DISP holds $(ls -A DISP)"
  cmp -s DISP/A.BBS "$fixtures/alias-all.expected.bbs" || fail "the MONO bulletin differs"
  cmp -s DISP/A.ANS "$fixtures/alias-all.expected.ans" || fail "the ANSI bulletin differs"
  local shown=("$work/board/DISP/A.BBS" "$work/board/DISP/A.ANS")
  [ -n "$d" ] || shown=('DISP\A.BBS' 'DISP\A.ANS')
  [ "$(tail -n 1 "$out_file")" = "hgbell: wrote ${shown[0]} and ${shown[1]}, 12 callers" ] ||
    fail "last line: $(tail -n 1 "$out_file")"
}

# Each refused before the scan: an earlier run's work file is still there,
# and no other is made.
case_no_file_refused_before_anything_is_written() {
  local rows
  if [ -n "$d" ]; then
    mkfifo "$work/fifo"
    rows=(
      "/dev/null|X.BBS|X.ANS|cannot open /dev/null: a device, not a file"
      "$work/fifo|X.BBS|X.ANS|cannot open $work/fifo: not a regular file"
      "${d}USERS.DAT|X.BBS|/dev/null|cannot create /dev/null: a device, not a file"
      "${d}USERS.DAT|$work/fifo|X.ANS|cannot create $work/fifo: not a regular file"
      "${d}USERS.DAT|X.BBS|${d}DISP|cannot create $work/board/DISP: Is a directory"
    )
  else
    rows=(
      "CON|X.BBS|X.ANS|cannot open CON: a device, not a file"
      "USERS.DAT|X.BBS|NUL|cannot create NUL: a device, not a file"
      "USERS.DAT|COM1.BBS|X.ANS|cannot create COM1.BBS: a device, not a file"
      "USERS.DAT|X.BBS|DISP|cannot create DISP: Is a directory"
    )
  fi
  local row users mono ansi cause
  for row in "${rows[@]}"; do
    IFS='|' read -r users mono ansi cause <<<"$row"
    board "$users" "$mono" "$ansi"
    mkdir DISP
    printf 'an earlier run\r\n' >hgbwname.dat
    refused "$users, $mono, $ansi" "$cause"
  done
  [ -z "$d" ] || [ -p "$work/fifo" ] || fail "the FIFO was replaced"
  [ -z "$d" ] || [ -c /dev/null ] || fail "/dev/null is no longer a device"
}

# Setup keeps the answers as typed, and says which file each names.
case_setup_says_which_file_a_name_is() {
  mkdir fresh && cd fresh || fail "cd"
  cp "$fixtures/USERS.DAT" .
  printf 'Board\nSid\nSid\nCora\nCora\n%s\n%s\n%s\nA\nY\n' "${d}USERS.DAT" "${d}Y.BBS" "${d}Y.BBS." >answers.txt
  HGBELL_DRIVE_C=$work/fresh timeout 20 "$hgbell" setup <answers.txt >"$out_file" 2>"$err_file"
  status=$?
  posix_lines "$out_file" "$err_file"
  [ "$status" -eq 0 ] || fail "setup: status $status: $(cat "$err_file")"
  [ "$(sed -n 8p hgbell.cfg | tr -d '\r')" = "\"${d}Y.BBS.\"" ] || fail "answer 8 not kept as typed: $(cat hgbell.cfg)"
  local shown=("$work/fresh/Y.BBS" "$work/fresh/Y.BBS")
  [ -n "$d" ] || shown=(Y.BBS Y.BBS)
  local warnings="hgbell: warning: Answer 8, the ANSI bulletin \"${d}Y.BBS.\", has a name ending in a dot or a blank, \
which DOS and Windows drop: it names \"${d}Y.BBS\".
hgbell: warning: A run will refuse to write the bulletins: cannot create ${shown[1]}: it is also the MONO bulletin \
${shown[0]}."
  [ "$(cat "$err_file")" = "$warnings" ] || fail "standard error: $(cat "$err_file")"
}

run_cases
