#!/usr/bin/env bash
# The error screen of the Windows build on a console (wine's, in a tmux pane
# of 80 x 25), for a run without a configuration: the screen cleared, the
# line at its place in its colours, status 1, the cause on standard error,
# the terminal's settings as they were. (error_screen.sh holds the POSIX
# build to more, through the gate, which cannot reach into wine.)
source "$(dirname "$0")/support/e2e.bash"

case_console() {
  require tmux tmux
  dir=$work/terminal
  mkdir "$dir"
  terminal_script "$dir/run.sh" "$(printf %q "$hgbell") 2>err.txt"
  tmux_start error_screen "$dir" run.sh
  expect_row 13 "                 ERROR: Please check HGBELL.CFG file for errors."
  expect_colour 13 91 "ERROR:"
  expect_colour 13 97 "Please check"
  for row in 3 5 11; do
    [ -z "$(row "$row" | tr -d ' ')" ] || fail "row $row not cleared: '$(row "$row")'"
  done
  keys x  # ends the pause, or its four seconds do
  wait_until "end of the run" test -e "$dir/status"
  [ "$(cat "$dir/status")" = 1 ] || fail "exit status $(cat "$dir/status")"
  wait_until "terminal settings after the run" test -e "$dir/stty.after"
  cmp -s "$dir/stty.before" "$dir/stty.after" || fail "terminal settings changed"
  posix_lines "$dir/err.txt"
  [ "$(cat "$dir/err.txt")" = "hgbell: cannot open hgbell.cfg: No such file or directory" ] ||
    fail "standard error: $(cat "$dir/err.txt")"
  below_screen() { [ "$(tm display -p -t 0 '#{cursor_y}')" -ge 13 ]; }
  wait_until "the prompt below the error line" below_screen
}

run_cases
