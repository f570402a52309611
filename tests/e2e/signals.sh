#!/usr/bin/env bash
# SIGINT, SIGTERM and SIGHUP on a pseudo-terminal (a tmux pane of 80 x 25),
# sent to hgbell during the scan, while a bulletin is being written and
# while setup waits for typed input. After each: the terminal settings
# (stty -g) are those from before, the cursor is visible and the attributes
# are reset, hgbell ended by the signal, no temporary file is left, and the
# earlier bulletins and hgbell.cfg are intact (a bulletin may instead be a
# complete new one, when the signal came after it was renamed into place).
# Then a series of runs gets SIGTERM at random moments, with the same checks.
# The signals meant for the scan and for a bulletin come while the gate
# holds hgbell there, so they find it there on any machine.
source "$(dirname "$0")/support/e2e.bash"
require tmux tmux
today=$(date +%m/%d/%y)
# One user file for every case, made once.
medium=$work/medium.dat
"$make_user_file" --records 200000 --today-share 0.001 --date "$today" --output "$medium" 2>/dev/null || fail "make_user_file"

# start_case NAME: a directory with earlier bulletins, entered.
start_case() {
  case_name=$1
  dir="$work/$case_name"
  mkdir -p "$dir" && cd "$dir" || fail "mkdir"
  printf 'earlier MONO\r\n' >RECENT.BBS
  printf 'earlier ANSI\r\n' >RECENT.ANS
  gated=()
}
# launch [ARGS...]: hgbell ARGS (under the gate when $gated is set) in a
# fresh tmux pane, by a wrapper that records stty -g before and after, the
# status, and then prints DONE.
launch() {
  keep RECENT.BBS RECENT.ANS hgbell.cfg
  terminal_script wrapper.sh "$(printf '%q ' "${gated[@]}" "$hgbell" "$@")" DONE
  tmux_start signals "$dir" wrapper.sh
  wait_until "start of hgbell in $case_name" test -e pid
  pid=$(cat pid)
  pid_start=$(start_time "$pid")
}
# start_time PID: when the process started (field 22 of its stat), so that
# a pid taken over by another process once hgbell has ended is told apart.
start_time() {
  local stat
  read -r stat 2>/dev/null </proc/"$1"/stat || return 0
  stat=${stat##*) }
  set -- $stat
  echo "${20}"
}
# signal_hgbell SIGNAL: sends SIGNAL to hgbell if it still runs.
signal_hgbell() {
  [ "$(start_time "$pid")" = "$pid_start" ] && kill -"$1" "$pid" 2>/dev/null
  return 0
}
pane_done() { pane | grep -q '^DONE'; }
wait_end() {
  wait_until "end of hgbell in $case_name (hang?)" test -e stty.after
  wait_until "DONE on the screen in $case_name" pane_done
}
# The terminal as it was: settings, cursor, attributes.
check_terminal() {
  cmp -s stty.before stty.after || fail "$case_name: stty -g differs: $(cat stty.before) / $(cat stty.after)"
  [ "$(tm display -p -t 0 '#{cursor_flag}')" = 1 ] || fail "$case_name: cursor left hidden"
  local done_line
  # The cells after the text keep the colours they were cleared with, which
  # tmux before 3.2 names at the end of the line.
  done_line=$(pane_colours | grep 'DONE' | tail -n1 | sed 's/\(\x1b\[[0-9;]*m\)*$//')
  done_line=${done_line//$'\e[39m'/}
  done_line=${done_line//$'\e[49m'/}
  done_line=${done_line//$'\e[0m'/}
  done_line=${done_line//$'\e[m'/}
  [ "$done_line" = DONE ] || fail "$case_name: attributes not reset: $(printf '%s' "$done_line" | od -c | head -2)"
}
# A bulletin is its earlier bytes, or a complete new bulletin.
bulletins_intact() {
  cmp -s RECENT.BBS RECENT.BBS.kept || "$check_bulletins" mono >/dev/null ||
    fail "$case_name: the MONO bulletin is neither the earlier one nor complete"
  cmp -s RECENT.ANS RECENT.ANS.kept || "$check_bulletins" ansi >/dev/null ||
    fail "$case_name: the ANSI bulletin is neither the earlier one nor complete"
}
expect_killed_by() {
  local number=$1
  [ "$(cat status)" = $((128 + number)) ] || fail "$case_name: status $(cat status), expected $((128 + number))"
}
finish_case() {
  tmux_stop
  cd "$work"
}

signal_number() { kill -l "$1"; }

# Which bulletin's temporary file each signal waits for.
declare -A bulletin_target=([INT]='.RECENT.BBS.hgbell-*' [TERM]='.RECENT.ANS.hgbell-*' [HUP]='.RECENT.BBS.hgbell-*')
# in_scan SIGNAL: during the scan: the gate holds hgbell after the first block of the
# user file (782 blocks), and the signal goes then; the listing file
# never appears.
in_scan() {
  local signal=$1 number
  number=$(signal_number "$signal")
  start_case "scan_$signal"
  ln -s "$medium" USERS.DAT
  write_config "Signal BBS" "Sid Sysop" Sid "Cora Cosysop" Cora USERS.DAT RECENT.BBS RECENT.ANS R Y
  gate "HGBELL_GATE_READS=$dir/USERS.DAT"
  launch
  held=$(gate_wait_held "$pid")
  # The gate holds in the reading of the user file: the scan has begun.
  kill -$signal "$pid"
  wait_end
  expect_killed_by "$number"
  check_terminal
  [ ! -e hgbwout.dat ] || fail "$case_name: the signal came after the scan"
  unchanged RECENT.BBS RECENT.ANS hgbell.cfg
  no_temporary_files .
  note "$case_name: killed in the scan ($held); terminal, bulletins and configuration intact; work files left: $(ls hgbw*.dat | wc -l)"
  finish_case
}
case_scan_int() { in_scan INT; }
case_scan_term() { in_scan TERM; }
case_scan_hup() { in_scan HUP; }

# in_bulletin SIGNAL: while a bulletin is written: the gate holds hgbell once it has written
# to the temporary file of the MONO bulletin (INT, HUP) or the ANSI
# bulletin (TERM), before that file can replace its bulletin; the signal
# goes then.
in_bulletin() {
  local signal=$1 number
  number=$(signal_number "$signal")
  start_case "bulletin_$signal"
  cp "$medium" USERS.DAT
  write_config "Signal BBS" "Sid Sysop" Sid "Cora Cosysop" Cora USERS.DAT RECENT.BBS RECENT.ANS R Y
  gate "HGBELL_GATE_WRITES=${bulletin_target[$signal]}"
  launch
  held=$(gate_wait_held "$pid")
  seen=$(compgen -G "${bulletin_target[$signal]}")
  kill -$signal "$pid"
  wait_end
  [ -n "$seen" ] || fail "$case_name: no bulletin was being written when the signal went ($held)"
  check_terminal
  expect_killed_by "$number"
  bulletins_intact
  which=MONO
  [[ $seen == .RECENT.ANS* ]] && which=ANSI
  # The bulletin being written had not replaced its target yet.
  if [ $which = MONO ]; then unchanged RECENT.BBS; else unchanged RECENT.ANS; fi
  unchanged hgbell.cfg
  no_temporary_files .
  note "$case_name: signal while the $which bulletin was being written ($seen); status $(cat status); no temporary file, bulletins $(cmp -s RECENT.BBS RECENT.BBS.kept && echo earlier || echo new) MONO / $(cmp -s RECENT.ANS RECENT.ANS.kept && echo earlier || echo new) ANSI"
  finish_case
}
case_bulletin_int() { in_bulletin INT; }
case_bulletin_term() { in_bulletin TERM; }
case_bulletin_hup() { in_bulletin HUP; }

# at_creation SIGNAL: as a bulletin's temporary file comes into being: the gate holds hgbell
# as the open() that creates the temporary file of the MONO bulletin
# (INT, HUP) or the ANSI bulletin (TERM) returns, and the signal goes
# then. The gate is let go as well, for a hgbell that holds the signal
# back until it has taken note of the new file.
at_creation() {
  local signal=$1 number
  number=$(signal_number "$signal")
  start_case "created_$signal"
  cp "$medium" USERS.DAT
  write_config "Signal BBS" "Sid Sysop" Sid "Cora Cosysop" Cora USERS.DAT RECENT.BBS RECENT.ANS R Y
  gate "HGBELL_GATE_CREATES=${bulletin_target[$signal]}"
  launch
  held=$(gate_wait_held "$pid")
  kill -$signal "$pid"
  gate_release
  wait_end
  check_terminal
  expect_killed_by "$number"
  bulletins_intact
  unchanged hgbell.cfg
  no_temporary_files .
  note "$case_name: killed as a temporary file was created ($held); no temporary file left"
  finish_case
}
case_created_int() { at_creation INT; }
case_created_term() { at_creation TERM; }
case_created_hup() { at_creation HUP; }

# Between the two replacements: the gate holds hgbell as its new MONO
# bulletin takes the MONO's name, and SIGTERM goes then. The pair must
# stay one run's: the ANSI bulletin takes its place too before the signal
# ends the program.
case_between_replaces() {
  start_case between_replaces
  cp "$medium" USERS.DAT
  write_config "Signal BBS" "Sid Sysop" Sid "Cora Cosysop" Cora USERS.DAT RECENT.BBS RECENT.ANS R Y
  gate "HGBELL_GATE_RENAMES=RECENT.BBS"
  launch
  held=$(gate_wait_held "$pid")
  kill -TERM "$pid"
  gate_release
  wait_end
  check_terminal
  expect_killed_by "$(signal_number TERM)"
  bulletins_intact
  local mono=new ansi=new
  cmp -s RECENT.BBS RECENT.BBS.kept && mono=earlier
  cmp -s RECENT.ANS RECENT.ANS.kept && ansi=earlier
  [ "$mono" = "$ansi" ] || fail "$case_name: a $mono MONO bulletin beside an $ansi ANSI one ($held)"
  no_temporary_files .
  note "$case_name: SIGTERM between the replacements ($held); the pair is the $mono one"
  finish_case
}

# in_setup SIGNAL: while setup waits for typed input: the terminal is in raw mode then.
in_setup() {
  local signal=$1 number
  number=$(signal_number "$signal")
  start_case "setup_$signal"
  write_config "Earlier BBS" "Sid Sysop" Sid "Cora Cosysop" Cora USERS.DAT RECENT.BBS RECENT.ANS R Y
  launch setup
  tty=$(tm display -p -t 0 '#{pane_tty}')
  raw_mode() { stty -F "$tty" -a 2>/dev/null | grep -q -- '-icanon'; }
  wait_until "key read by setup in $case_name" raw_mode
  type_text "Half typed"
  half_typed() { pane | grep -q 'Half typed'; }
  wait_until "echo of the typed text in $case_name" half_typed
  kill -$signal "$pid"
  wait_end
  expect_killed_by "$number"
  check_terminal
  unchanged RECENT.BBS RECENT.ANS hgbell.cfg
  no_temporary_files .
  note "$case_name: killed at the keyboard in raw mode; terminal and hgbell.cfg intact"
  finish_case
}
case_setup_int() { in_setup INT; }
case_setup_term() { in_setup TERM; }
case_setup_hup() { in_setup HUP; }

# SIGTERM at random moments of whole runs, with the same checks each time.
# The phase each signal hit is told by the files it left.
# The moments are spread over the length of an undisturbed run, measured first.
# Their configuration has a board name of 8 MiB, so that writing the
# bulletins takes a share of each run as the scan does.
random_case() {
  start_case "$1"
  cp "$medium" USERS.DAT
  { printf '"'; head -c 8388608 /dev/zero | tr '\0' 'R'; printf '"\r\n'; } >hgbell.cfg
  for value in "Sid Sysop" Sid "Cora Cosysop" Cora USERS.DAT RECENT.BBS RECENT.ANS R Y; do
    printf '"%s"\r\n' "$value" >>hgbell.cfg
  done
  launch
}
# A fast build gets a longer file (a sparse tail of empty records) until a
# run lasts at least 0.2 s.
calibrate() {
  rm -rf "$work/calibration"
  random_case calibration
  began=${EPOCHREALTIME/./}
  for ((spin = 0; spin < 100000; spin++)); do [ -e status ] && break; sleep 0.002; done
  run_us=$(( ${EPOCHREALTIME/./} - began ))
  wait_end
  [ "$(cat status)" = 0 ] || fail "calibration run: status $(cat status)"
  finish_case
}
# The moments: the case's own copy of the user file, made longer if
# calibrate says so.
case_random_sigterm() {
  cp --sparse=always "$medium" "$work/medium.dat" || fail "cp"
  medium=$work/medium.dat
  calibrate
  while [ "$run_us" -lt 200000 ] && [ "$(stat -c %s "$medium")" -lt $((8 << 30)) ]; do
    truncate -s $(( $(stat -c %s "$medium") * 4 )) "$medium"
    calibrate
  done
  runs=${HGBELL_SIGNAL_RUNS:-12}
  declare -A phases=()
  RANDOM=20240305
  for run in $(seq 1 "$runs"); do
    random_case "random_$run"
    delay_us=$(( (RANDOM * 32768 + RANDOM) % (run_us + 1) ))
    sleep "$(printf '%d.%06d' $((delay_us / 1000000)) $((delay_us % 1000000)))"
    signal_hgbell TERM
    wait_end
    check_terminal
    bulletins_intact
    unchanged hgbell.cfg
    no_temporary_files .
    if [ "$(cat status)" = 0 ]; then
      phase=finished
      "$check_bulletins" >/dev/null || fail "$case_name: finished run with bad bulletins"
    else
      expect_killed_by 15
      if [ ! -e hgbwname.dat ]; then phase=before_scan
      elif [ ! -e hgbwout.dat ]; then phase=scan_or_table
      elif cmp -s RECENT.BBS RECENT.BBS.kept; then phase=listing_or_mono
      elif cmp -s RECENT.ANS RECENT.ANS.kept; then phase=ansi
      else phase=deleting_work_files
      fi
    fi
    phases[$phase]=$(( ${phases[$phase]:-0} + 1 ))
    finish_case
  done
  summary=
  for phase in "${!phases[@]}"; do summary+=" $phase=${phases[$phase]}"; done
  note "random SIGTERM over $runs runs spread over a ${run_us} us run of $(( $(stat -c %s "$medium") / 256 )) records:$summary"
}

run_cases
