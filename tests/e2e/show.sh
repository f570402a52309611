#!/usr/bin/env bash
# hgbell --show: the bulletin that hgbell.cfg names, found as a run finds
# it, written as callers see it: to a file or a pipe the POSIX build writes
# code page 437 made UTF-8 (checked against iconv's reading of the same
# bytes) and the Windows build the bytes as they are; on a terminal, the
# characters in their colours. It reads only: nothing is made or changed,
# and with no bulletin yet it says to run hgbell first.
source "$(dirname "$0")/support/e2e.bash"

# A board whose bulletins are the golden pair, kept to see that none changes.
board_with_bulletins() {
  golden_fixtures
  mkdir board && cd board || exit 1
  cp "$fixtures/USERS.DAT" . && cp "$fixtures/alias-all.cfg" hgbell.cfg || exit 1
  cp "$fixtures/alias-all.expected.bbs" BULLETIN.BBS && cp "$fixtures/alias-all.expected.ans" BULLETIN.ANS || exit 1
  keep BULLETIN.BBS BULLETIN.ANS hgbell.cfg USERS.DAT
}

# as_shown FILE: what --show should write of FILE to a file.
as_shown() {
  if [ "${HGBELL_E2E_TARGET:-}" = windows ]; then
    cat "$1"
  else
    iconv -f CP437 -t UTF-8 "$1"
  fi
}

# show ARGS...: hgbell ARGS in the current folder, its output byte for byte
# in $out_file (no line ends made LF).
show() {
  timeout 60 "$hgbell" "$@" >"$out_file" 2>"$err_file" </dev/null
  status=$?
  no_sanitizer_report "$err_file"
}

case_each_bulletin_byte_for_byte() {
  require iconv libc-bin
  board_with_bulletins
  local args file
  for args in "--show:BULLETIN.ANS" "--show ansi:BULLETIN.ANS" "--show mono:BULLETIN.BBS" "--show MONO:BULLETIN.BBS"; do
    file=${args#*:}
    # shellcheck disable=SC2086 # the words of the option, split
    show ${args%:*}
    [ "$status" -eq 0 ] || fail "${args%:*}: status $status: $(cat "$err_file")"
    [ -s "$err_file" ] && fail "${args%:*}: standard error: $(cat "$err_file")"
    as_shown "$file" | cmp -s - "$out_file" || fail "${args%:*}: not $file as shown: $(head -c 300 "$out_file" | od -c | head)"
  done
  # The host's macros are the board's to fill in, and stay as they are.
  grep -qaF '@SYSTEMDATE@' "$out_file" || fail "no @SYSTEMDATE@ shown"
  unchanged BULLETIN.BBS BULLETIN.ANS hgbell.cfg USERS.DAT
  [ "$(ls -A | sort | tr '\n' ' ')" = "BULLETIN.ANS BULLETIN.ANS.kept BULLETIN.BBS BULLETIN.BBS.kept USERS.DAT USERS.DAT.kept hgbell.cfg hgbell.cfg.kept " ] ||
    fail "files made: $(ls -A)"
}

# The bulletins' DOS paths resolve as a run resolves them: the drive's
# folder from HGBELL_DRIVE_C, each name found in any letter case.
case_dos_paths() {
  [ "${HGBELL_E2E_TARGET:-}" = windows ] && skip "C: is Windows' own drive there"
  require iconv libc-bin
  golden_fixtures
  mkdir -p drive/tribbs/display
  cp "$fixtures/alias-all.expected.ans" drive/tribbs/display/bullet8.ans || exit 1
  write_config "Harrowgate Nights BBS" Rowan Wolf1 Carol "Dark Byte" 'C:\TRIBBS\MWORK\USERS.DAT' \
    'C:\TRIBBS\DISPLAY\BULLET8.BBS' 'C:\TRIBBS\DISPLAY\BULLET8.ANS' A Y
  HGBELL_DRIVE_C=$work/drive show --show
  [ "$status" -eq 0 ] || fail "status $status: $(cat "$err_file")"
  as_shown drive/tribbs/display/bullet8.ans | cmp -s - "$out_file" || fail "not BULLET8.ANS as shown"
  show --show
  [ "$status" -eq 1 ] || fail "without the drive's folder: status $status"
  grep -qF 'is a DOS path: set HGBELL_DRIVE_C' "$err_file" ||
    fail "without the drive's folder: $(cat "$err_file")"
}

# Nothing to show: a line on standard error saying why, status 1, and no
# file made (no lock, no work file), nothing on standard output.
case_nothing_to_show() {
  mkdir board && cd board || exit 1
  show --show
  posix_lines "$err_file"
  [ "$status" -eq 1 ] || fail "no hgbell.cfg: status $status"
  [ "$(cat "$err_file")" = "hgbell: cannot open hgbell.cfg: No such file or directory" ] ||
    fail "no hgbell.cfg: $(cat "$err_file")"
  write_config "A BBS" Sid Sid "" "" USERS.DAT BULLETIN.BBS BULLETIN.ANS R Y
  local which file
  for which in ANSI MONO; do
    file=BULLETIN.ANS
    [ "$which" = ANSI ] || file=BULLETIN.BBS
    show --show "$which"
    posix_lines "$err_file"
    [ "$status" -eq 1 ] || fail "no $which bulletin: status $status"
    [ "$(cat "$err_file")" = "hgbell: no $which bulletin $file yet: run hgbell first to write it" ] &&
      [ ! -s "$out_file" ] || fail "no $which bulletin: $(cat "$err_file" "$out_file")"
  done
  [ "$(ls -A)" = hgbell.cfg ] || fail "files made: $(ls -A)"
}

case_a_word_it_does_not_take() {
  mkdir board && cd board || exit 1
  show --show all
  posix_lines "$err_file"
  [ "$status" -eq 2 ] || fail "status $status"
  [ "$(cat "$err_file")" = "hgbell: --show takes mono, ansi or nothing: 'all'"$'\n'"Try 'hgbell --help'." ] ||
    fail "$(cat "$err_file")"
  [ -z "$(ls -A)" ] || fail "files made: $(ls -A)"
}

# On a terminal of 80 x 25: the rows with their characters (the box lines
# of code page 437's double bar) and colours, and the prompt after the
# last row in the terminal's own colours again.
case_on_a_terminal() {
  require tmux tmux
  board_with_bulletins
  terminal_script run.sh "$(printf %q "$hgbell") --show" 'prompt'
  LC_ALL=C.UTF-8 tmux_start show "$PWD" run.sh
  wait_until "the end of --show" test -e status
  [ "$(cat status)" = 0 ] || fail "status $(cat status)"
  local prompt rider
  wait_until "the prompt" eval 'pane | grep -qx prompt'
  prompt=$(pane | grep -nx prompt | cut -d: -f1)
  rider=$(pane | grep -n 'Rebel Rider' | cut -d: -f1)
  [ -n "$rider" ] || fail "no row of Rebel Rider"
  [ "$(pane | sed -n "${rider}p")" = "  Rebel Rider                Baltimore, MD                  N    1   23:34" ] ||
    fail "Rebel Rider's row: $(pane | sed -n "${rider}p")"
  pane_colours | sed -n "${rider}p" | grep -q $'\e\\[36m.*Rebel Rider' || fail "Rebel Rider's row not cyan"
  [ "$(pane | sed -n "$((rider - 1))p")" = "$(printf '═%.0s' {1..76})" ] || fail "no box line above the callers"
  # Up to the prompt's text: an older tmux (3.1) gives the colours of the
  # empty cells after it too.
  pane_colours | sed -n "${prompt}p" | sed 's/prompt.*//' | grep -qE $'\e\\[([1-9]|3[0-8]|4[0-8]|9[0-7])m' && fail "the prompt in the bulletin's colours: $(pane_colours | sed -n "${prompt}p" | od -c)"
  true
}

run_cases
