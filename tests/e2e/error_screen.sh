#!/usr/bin/env bash
# Run mode without a configuration: the error screen, status 1, and the cause
# on standard error; in plain mode without a pause, on a terminal (tmux) with
# the screen at its place and a key ending the pause early.
#
# No clock decides: the gate logs every timed wait hgbell makes, and a plain
# run makes none; on the terminal it takes the pause's time limit away, so
# that the pause can end by the key alone.
source "$(dirname "$0")/support/e2e.bash"

# Plain mode: standard output is a file.
case_plain() {
  gate "HGBELL_GATE_WAITS_LOG=$work/plain-waits.log"
  timeout 10 "${gated[@]}" "$hgbell" >out.txt 2>err.txt </dev/null
  status=$?
  no_sanitizer_report err.txt
  [ "$status" -eq 1 ] || fail "plain run exited $status, expected 1"
  grep -qx 'ERROR: Please check HGBELL.CFG file for errors.' out.txt || fail "no error line: $(cat out.txt)"
  grep -q $'\x1b' out.txt && fail "escape sequences in plain output"
  [ "$(cat err.txt)" = "hgbell: cannot open hgbell.cfg: No such file or directory" ] || fail "stderr: $(cat err.txt)"
  [ ! -s plain-waits.log ] || fail "plain mode paused: $(cat plain-waits.log)"
  head -n1 out.txt | grep -qx "hgbell $version_pattern"', run of [0-9]\{4\}-[0-9][0-9]-[0-9][0-9] [0-9][0-9]:[0-9][0-9]:[0-9][0-9]' ||
    fail "no date and time of the run first: $(head -n1 out.txt)"
  sed -n 2p out.txt | grep -qxF "HarrowgateBellwether  (v $version)" || fail "banner missing: $(sed -n 2p out.txt)"
}

# Terminal mode under tmux at 80 x 25.
case_terminal() {
  require tmux tmux
  mkdir terminal
  gate "HGBELL_GATE_WAITS_LOG=$work/terminal-waits.log" HGBELL_GATE_ENDLESS_WAITS=1
  terminal_script terminal/run.sh "$(gate_words) $(printf %q "$hgbell")"
  tmux_start error_screen "$work/terminal" run.sh
  # The pause is a wait for a key with a time limit.
  pausing() { grep -q '^poll ' terminal-waits.log 2>/dev/null; }
  wait_until "pause after the error screen" pausing
  error_line() { pane | grep -qF 'ERROR: Please check HGBELL.CFG file for errors.'; }
  wait_until "error line on the screen" error_line
  screen=$(pane_colours)
  plain=$(pane)
  row13=$(printf '%s\n' "$plain" | sed -n 13p)
  [ "$row13" = "                 ERROR: Please check HGBELL.CFG file for errors." ] || fail "row 13: '$row13'"
  for row in 1 3 5 11; do
    [ -z "$(printf '%s\n' "$plain" | sed -n "${row}p" | tr -d ' ')" ] || fail "row $row not cleared"
  done
  # Light red ERROR:, white advice.
  printf '%s\n' "$screen" | sed -n 13p | grep -q $'\x1b\[91m''ERROR:' || fail "ERROR: not light red: $(printf '%s\n' "$screen" | sed -n 13p | od -c | head -3)"
  printf '%s\n' "$screen" | sed -n 13p | grep -q $'\x1b\[97m''Please check' || fail "advice not white"
  [ -e terminal/status ] && fail "the pause ended before a key was pressed"
  keys x
  wait_until "end of the pause after a key" test -e terminal/status
  [ "$(cat terminal/status)" = 1 ] || fail "terminal run exited $(cat terminal/status)"
  wait_until "terminal settings after the run" test -e terminal/stty.after
  cmp -s terminal/stty.before terminal/stty.after || fail "terminal settings changed"
}

run_cases
