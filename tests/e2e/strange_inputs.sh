#!/usr/bin/env bash
# Strange inputs: user file paths that are no regular file, user files too
# short to hold a record or without any NUL, configurations of one huge
# line, of binary bytes, of CR without LF or LF without CR, a MONO path
# equal to the ANSI path and a bulletin path that is hgbell.cfg. Each must end on the error screen (status 1, the
# earlier bulletins kept) or in a correct run, within a time limit.
source "$(dirname "$0")/support/e2e.bash"
today=$(date +%m/%d/%y)
# One user file for every case, made once.
users_sample=$work/users.sample
"$make_user_file" --records 300 --today-share 0.2 --date "$today" --seed 7 --output "$users_sample" 2>/dev/null ||
  fail "make_user_file"

# new_case NAME: a fresh directory with earlier bulletins and a normal configuration.
new_case() {
  case_name=$1
  mkdir "$work/$1" && cd "$work/$1" || fail "mkdir $1"
  printf 'earlier MONO\r\n' >RECENT.BBS
  printf 'earlier ANSI\r\n' >RECENT.ANS
  write_config "Strange BBS" "Sid Sysop" "Sid" "Cora Cosysop" "Cora" USERS.DAT RECENT.BBS RECENT.ANS R Y
  keep RECENT.BBS RECENT.ANS
}
error_case() {
  run_hgbell 20
  expect_error_screen "$case_name"
  unchanged RECENT.BBS RECENT.ANS
  no_temporary_files .
  note "$case_name: error screen ($(cat "$err_file"))"
}


case_directory() {
  new_case directory
  mkdir USERS.DAT
  error_case
}

case_fifo() {
  new_case fifo
  mkfifo USERS.DAT
  error_case
  [ -p USERS.DAT ] || fail "fifo: the FIFO was replaced"
}

case_link_loop() {
  new_case link_loop
  ln -s loop_b loop_a && ln -s loop_a loop_b
  write_config "Strange BBS" "Sid Sysop" "Sid" "Cora Cosysop" "Cora" loop_a RECENT.BBS RECENT.ANS R Y
  error_case
}

case_dev_null() {
  new_case dev_null
  write_config "Strange BBS" "Sid Sysop" "Sid" "Cora Cosysop" "Cora" /dev/null RECENT.BBS RECENT.ANS R Y
  error_case
  [ -c /dev/null ] || fail "/dev/null is no longer a device"
}

# A user file that is one of the work files (by its name, or through a
# link elsewhere): the run would delete it, so it is refused untouched.
case_user_file_is_a_work_file() {
  new_case user_file_is_a_work_file
  cp "$users_sample" hgbwname.dat
  keep hgbwname.dat
  write_config "Strange BBS" "Sid Sysop" "Sid" "Cora Cosysop" "Cora" hgbwname.dat RECENT.BBS RECENT.ANS R Y
  error_case
  unchanged hgbwname.dat
}

case_user_file_links_to_a_work_file() {
  new_case user_file_links_to_a_work_file
  cp "$users_sample" hgbwout.dat
  keep hgbwout.dat
  mkdir data && ln -s ../hgbwout.dat data/USERS.DAT
  write_config "Strange BBS" "Sid Sysop" "Sid" "Cora Cosysop" "Cora" data/USERS.DAT RECENT.BBS RECENT.ANS R Y
  error_case
  unchanged hgbwout.dat
}

# No whole record: the scan writes no work file, so the caller table has
# none to read back.
case_empty_user_file() {
  new_case empty_user_file
  : >USERS.DAT
  error_case
  [ ! -s USERS.DAT ] || fail "the empty user file was written"
}

case_short_user_file() {
  new_case short_user_file
  head -c 255 "$users_sample" >USERS.DAT
  keep USERS.DAT
  error_case
  unchanged USERS.DAT
}

# A file whose size is made up: a sysfs file claims 4096 bytes and holds a
# few. It holds no record, as an empty file does.
case_sysfs_user_file() {
  [ "${HGBELL_E2E_TARGET:-}" != windows ] || skip "no sysfs file for the Windows build to open"
  sysfs_file=/sys/devices/system/cpu/online
  [ "$(stat -c %s "$sysfs_file" 2>/dev/null)" = 4096 ] || skip "$sysfs_file does not claim 4096 bytes here"
  new_case sysfs_user_file
  write_config "Strange BBS" "Sid Sysop" "Sid" "Cora Cosysop" "Cora" "$sysfs_file" RECENT.BBS RECENT.ANS R Y
  error_case
  grep -qxF "hgbell: cannot read $sysfs_file: it holds no user record" "$err_file" || fail "sysfs: $(cat "$err_file")"
}

case_all_ff_records() {
  new_case all_ff_records
  head -c 2560 /dev/zero | tr '\0' '\377' >USERS.DAT
  error_case
}

case_user_file_is_missing_in_a_missing_directory() {
  new_case user_file_is_missing_in_a_missing_directory
  write_config "Strange BBS" "Sid Sysop" "Sid" "Cora Cosysop" "Cora" nowhere/USERS.DAT RECENT.BBS RECENT.ANS R Y
  error_case
  [ ! -e nowhere ] || fail "a directory was created"
}

# A configuration of one line of 4 MiB and no line end: one item, then the
# reader runs past the end.
case_huge_line_only() {
  new_case huge_line_only
  head -c 4194304 /dev/zero | tr '\0' 'x' >hgbell.cfg
  error_case
}

# A board name of 4 MiB between its quotes: a correct run whose title lines
# carry the whole name.
case_huge_board_name() {
  new_case huge_board_name
  cp "$users_sample" USERS.DAT
  { printf '"'; head -c 4194304 /dev/zero | tr '\0' 'B'; printf '"\r\n'; } >hgbell.cfg
  for value in "Sid Sysop" Sid "Cora Cosysop" Cora USERS.DAT RECENT.BBS RECENT.ANS R Y; do
    printf '"%s"\r\n' "$value" >>hgbell.cfg
  done
  run_hgbell 60
  expect_good_run "$case_name"
  [ "$(head -n1 RECENT.BBS | wc -c)" = $((1 + 4194304 + 39 + 2)) ] || fail "huge board name: title line of $(head -n1 RECENT.BBS | wc -c) bytes"
}

# Binary bytes (no slash, backslash or colon, so no path can leave the
# directory, on Windows either): whatever the
# reader makes of them, an error screen or a run, never a crash or a hang.
case_binary_configuration() {
  new_case binary_configuration
  cp "$users_sample" USERS.DAT
  LC_ALL=C awk 'BEGIN { srand(42); for (i = 0; i < 8192; i++) { c = int(rand() * 256); if (c == 47 || c == 92 || c == 58) c = 46; printf "%c", c } }' \
    >hgbell.cfg
  keep hgbell.cfg USERS.DAT
  run_hgbell 20
  [ "$status" -eq 0 ] || [ "$status" -eq 1 ] || fail "binary configuration: status $status"
  if [ "$status" -eq 1 ]; then expect_error_screen "$case_name"; else "$check_bulletins" >/dev/null || fail "binary: bulletins"; fi
  unchanged hgbell.cfg USERS.DAT
  no_temporary_files .
  note "$case_name: status $status"
}

# Ten binary values between quotes, ending with CR LF: a correct run with
# binary bytes in the board name and names.
case_binary_values() {
  new_case binary_values
  cp "$users_sample" USERS.DAT
  binary=$(LC_ALL=C awk 'BEGIN { for (c = 1; c < 256; c++) if (c != 34 && c != 26 && c != 13 && c != 10 && c != 47) printf "%c", c }')
  {
    for value in "$binary" "$binary" "$binary" "$binary" "$binary"; do printf '"%s"\r\n' "$value"; done
    for value in USERS.DAT RECENT.BBS RECENT.ANS R N; do printf '"%s"\r\n' "$value"; done
  } >hgbell.cfg
  run_hgbell 20
  expect_good_run "$case_name"
}

# A board name with a line end inside its quotes: still one title line, so
# both bulletins keep their layout.
case_line_end_in_board_name() {
  new_case line_end_in_board_name
  cp "$users_sample" USERS.DAT
  {
    printf '"Harrow\r\ngate\nBBS"\r\n'
    for value in "Sid Sysop" Sid "Cora Cosysop" Cora USERS.DAT RECENT.BBS RECENT.ANS R Y; do printf '"%s"\r\n' "$value"; done
  } >hgbell.cfg
  run_hgbell 20
  expect_good_run "$case_name"
  [ "$(head -n1 RECENT.BBS)" = $' Harrow  gate BBS - Who Called Recently on @SYSTEMDATE@.\r' ] ||
    fail "title line: $(head -n1 RECENT.BBS | od -c | head -3)"
}

# CR without LF ends a line for the reader just the same.
case_cr_without_lf() {
  new_case cr_without_lf
  cp "$users_sample" USERS.DAT
  for value in "Strange BBS" "Sid Sysop" Sid "Cora Cosysop" Cora USERS.DAT RECENT.BBS RECENT.ANS A N; do
    printf '"%s"\r' "$value"
  done >hgbell.cfg
  run_hgbell 20
  expect_good_run "$case_name"
}

# LF without CR does not: after the first closing quote the rest of the
# file is one unquoted item, and the reader runs out of items.
case_lf_without_cr() {
  new_case lf_without_cr
  cp "$users_sample" USERS.DAT
  for value in "Strange BBS" "Sid Sysop" Sid "Cora Cosysop" Cora USERS.DAT RECENT.BBS RECENT.ANS A N; do
    printf '"%s"\n' "$value"
  done >hgbell.cfg
  error_case
}

# One file for both bulletins would leave the ANSI bulletin alone, and a
# bulletin that is hgbell.cfg would overwrite the settings: both refused
# before anything is written.
case_mono_path_is_ansi_path() {
  new_case mono_path_is_ansi_path
  cp "$users_sample" USERS.DAT
  write_config "Strange BBS" "Sid Sysop" "Sid" "Cora Cosysop" "Cora" USERS.DAT RECENT.ANS recent.ans R Y
  error_case
  # (recent.ans found as RECENT.ANS where names keep their case)
  grep -qiFx "hgbell: cannot create recent.ans: it is also the MONO bulletin RECENT.ANS" "$err_file" ||
    fail "$case_name: $(cat "$err_file")"
}

case_bulletin_is_the_configuration() {
  new_case bulletin_is_the_configuration
  cp "$users_sample" USERS.DAT
  write_config "Strange BBS" "Sid Sysop" "Sid" "Cora Cosysop" "Cora" USERS.DAT RECENT.BBS HGBELL.CFG R Y
  cp hgbell.cfg configuration.before
  error_case
  cmp -s hgbell.cfg configuration.before || fail "$case_name: hgbell.cfg changed"
  grep -qiFx "hgbell: cannot create HGBELL.CFG: it is the configuration file hgbell.cfg" "$err_file" ||
    fail "$case_name: $(cat "$err_file")"
}

run_cases
