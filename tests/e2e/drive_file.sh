#!/usr/bin/env bash
# hgbell.env in the board's folder maps the DOS drives for every run: a run
# from a shell with nothing set takes it (CR LF, comments, quotes); a
# variable set in the environment is taken over it, and the log says so;
# a stray line is a warning naming it; setup writes the drives that its
# answers use, keeping the file's other lines, after which a run needs
# nothing set; and root refuses another user's hgbell.env.
source "$(dirname "$0")/support/e2e.bash"
golden_board
display_of() { echo "$work/srv/bbs/tribbs/Display"; }

# The board's tree as the Linux side has it, in mixed case, and a node's
# folder whose hgbell.cfg names DOS paths.
dos_board() {
  mkdir -p "$work/srv/bbs/tribbs/MWork" "$(display_of)" "$work/node"
  cp "$fixtures/USERS.DAT" "$work/srv/bbs/tribbs/MWork/users.dat"
  cd "$work/node" || fail "cd"
  { sed -n 1,5p "$fixtures/alias-all.cfg"
    printf '"%s"\r\n' 'C:\TRIBBS\MWORK\USERS.DAT' 'C:\TRIBBS\DISPLAY\BULLET8.BBS' 'C:\TRIBBS\DISPLAY\BULLET8.ANS'
    sed -n 9,10p "$fixtures/alias-all.cfg"; } >hgbell.cfg
}
# A run with no variable of the caller's environment but PATH (and the
# sanitizer's options, which a sanitizer build needs beside faketime).
bare_run() {
  env -i PATH="$PATH" ASAN_OPTIONS="${ASAN_OPTIONS:-}" "${at_date[@]}" "$hgbell" >"$out_file" 2>"$err_file" </dev/null
  status=$?
}
expect_golden_pair() {
  cmp -s "$(display_of)/BULLET8.BBS" "$fixtures/alias-all.expected.bbs" || fail "$1: MONO bulletin differs"
  cmp -s "$(display_of)/BULLET8.ANS" "$fixtures/alias-all.expected.ans" || fail "$1: ANSI bulletin differs"
}

case_a_run_with_only_hgbell_env() {
  dos_board
  printf '# The drives of the board\r\n\r\n  HGBELL_DRIVE_C = "%s"\r\n; the end\r\n' "$work/srv/bbs" >hgbell.env
  bare_run
  [ "$status" -eq 0 ] || fail "status $status: $(cat "$err_file")"
  expect_golden_pair "only hgbell.env"
  [ ! -s "$err_file" ] || fail "standard error: $(cat "$err_file")"
  ! grep -q 'from the environment' "$out_file" || fail "an override told: $(cat "$out_file")"
}

case_the_environment_overrides_it() {
  dos_board
  echo "HGBELL_DRIVE_C=$work/srv/elsewhere" >hgbell.env
  HGBELL_DRIVE_C=$work/srv/bbs run >"$out_file" 2>"$err_file" </dev/null || fail "status $?: $(cat "$err_file")"
  expect_golden_pair "the environment's drive"
  grep -qxF "hgbell: HGBELL_DRIVE_C is $work/srv/bbs, from the environment (hgbell.env has $work/srv/elsewhere)" \
    "$out_file" || fail "no line of the override: $(cat "$out_file")"
  # Without the variable the file's folder is used, and the cause names it.
  bare_run
  [ "$status" -eq 1 ] || fail "the file's wrong folder: status $status"
  grep -qF "cannot open $work/srv/elsewhere/TRIBBS/MWORK/USERS.DAT" "$err_file" || fail "cause: $(cat "$err_file")"
}

case_a_stray_line_is_a_warning_naming_it() {
  dos_board
  printf 'HGBELL_DRIVE_C=%s\nLANG=C\n/srv/bbs\n' "$work/srv/bbs" >hgbell.env
  bare_run
  [ "$status" -eq 0 ] || fail "status $status: $(cat "$err_file")"
  expect_golden_pair "stray lines"
  [ "$(cat "$err_file")" = 'hgbell: warning: Line 2 of hgbell.env, "LANG=C", names no drive (HGBELL_DRIVE_A to HGBELL_DRIVE_Z): it is left out.
hgbell: warning: Line 3 of hgbell.env, "/srv/bbs", is not NAME=FOLDER: it is left out.' ] ||
    fail "warnings: $(cat "$err_file")"
}

case_setup_writes_it_once_for_every_later_run() {
  dos_board
  rm hgbell.cfg
  printf '# my board\nHGBELL_DRIVE_D=/srv/d\n' >hgbell.env
  printf '%s\n' "Setup BBS" "Sid Sysop" Sid "Cora Cosysop" Cora 'C:\TRIBBS\MWORK\USERS.DAT' \
    'C:\TRIBBS\DISPLAY\BULLET8.BBS' 'c:\tribbs\display\bullet8.ans' A Y >answers.txt
  HGBELL_DRIVE_C=$work/srv/bbs timeout 20 "$hgbell" setup <answers.txt >"$out_file" 2>"$err_file"
  status=$?
  [ "$status" -eq 0 ] || fail "setup: status $status: $(cat "$err_file")"
  [ ! -s "$err_file" ] || fail "setup's warnings: $(cat "$err_file")"
  [ "$(cat hgbell.env)" = "# my board
HGBELL_DRIVE_D=/srv/d
HGBELL_DRIVE_C=$work/srv/bbs" ] || fail "hgbell.env: $(cat hgbell.env)"
  grep -qxF 'hgbell: wrote HGBELL_DRIVE_C to hgbell.env' "$out_file" || fail "setup's log: $(cat "$out_file")"
  # As from cron or a fresh login: nothing set.
  bare_run
  [ "$status" -eq 0 ] || fail "the run after setup: status $status: $(cat "$err_file")"
  grep -qa 'Setup BBS' "$(display_of)/BULLET8.BBS" || fail "the run after setup wrote no pair"
  # Setup again with the same drive leaves the file as it is.
  keep hgbell.env
  HGBELL_DRIVE_C=$work/srv/bbs timeout 20 "$hgbell" setup <answers.txt >"$out_file" 2>"$err_file" ||
    fail "setup again: $(cat "$err_file")"
  unchanged hgbell.env
  ! grep -q 'hgbell.env' "$out_file" || fail "setup again told of hgbell.env: $(cat "$out_file")"
}

case_root_refuses_another_users_hgbell_env() {
  [ "$(id -u)" -eq 0 ] || skip "only root is refused"
  native_only "root's own rights"
  dos_board
  echo "HGBELL_DRIVE_C=$work/srv/bbs" >hgbell.env
  chown 65534 hgbell.env
  bare_run
  expect_error_screen "another user's hgbell.env"
  grep -qF ": hgbell.env belongs to $(id -nu 65534 2>/dev/null || echo '#65534'); run hgbell as that user" "$err_file" ||
    fail "cause: $(cat "$err_file")"
  [ ! -e "$(display_of)/BULLET8.BBS" ] || fail "a bulletin was written"
}

run_cases
