#!/usr/bin/env bash
# SIGINT, SIGTERM and SIGHUP on a pseudo-terminal (a tmux pane of 80 x 25),
# sent to hgbell during the scan, while a bulletin is being written and
# while setup waits for typed input. After each: the terminal settings
# (stty -g) are those from before, the cursor is visible and the attributes
# are reset, hgbell ended by the signal, no temporary file is left, and the
# earlier bulletins and hgbell.cfg are intact (a bulletin may instead be a
# complete new one, when the signal came after it was renamed into place).
# Then a series of runs gets SIGTERM at random moments, with the same checks.
source "$(dirname "$0")/support/reliability.bash"
command -v tmux >/dev/null || { echo "SKIPPED: no tmux"; echo "PASS"; exit 0; }
sock="hgbell-signals-$$"
on_exit "tmux -L '$sock' kill-server 2>/dev/null"
today=$(date +%m/%d/%y)
cd "$work"
# The scan's file: 200,000 callers' records and then 16 GiB of records of
# zero bytes (valid, empty, not today's), kept sparse, so that even a fast
# build is still scanning when the signal comes.
"$make_user_file" --records 200000 --today-share 0.0002 --date "$today" --output big.dat 2>/dev/null || fail "make_user_file"
truncate -s 16G big.dat || fail "truncate"
"$make_user_file" --records 200000 --today-share 0.001 --date "$today" --output medium.dat 2>/dev/null || fail "make_user_file"

# start_case NAME ARGS...: a directory with earlier bulletins, and hgbell
# started in a fresh tmux pane by a wrapper that records stty -g before and
# after, the status, and then prints DONE.
start_case() {
  case_name=$1
  shift
  dir="$work/$case_name"
  mkdir -p "$dir" && cd "$dir" || fail "mkdir"
  printf 'earlier MONO\r\n' >RECENT.BBS
  printf 'earlier ANSI\r\n' >RECENT.ANS
  cat >wrapper.sh <<SH
stty -g >stty.before
bash -c 'echo \$\$ >pid.tmp && mv pid.tmp pid && exec "\$0" "\$@"' "$hgbell" $*
echo \$? >status.tmp && mv status.tmp status
stty -g >stty.after
printf 'DONE\r\n'
sleep 600
SH
}
launch() {
  keep RECENT.BBS RECENT.ANS hgbell.cfg
  tmux -L "$sock" kill-server 2>/dev/null
  tmux -L "$sock" new-session -d -x 80 -y 25 -c "$dir" "bash wrapper.sh"
  for _ in $(seq 1 400); do [ -e pid ] && break; sleep 0.01; done
  [ -e pid ] || fail "$case_name: hgbell did not start"
  pid=$(cat pid)
}
wait_end() {
  for _ in $(seq 1 600); do [ -e stty.after ] && break; sleep 0.05; done
  [ -e stty.after ] || fail "$case_name: hgbell did not end (hang?)"
  for _ in $(seq 1 40); do tmux -L "$sock" capture-pane -p -t 0 | grep -q '^DONE' && break; sleep 0.05; done
}
# The terminal as it was: settings, cursor, attributes.
check_terminal() {
  cmp -s stty.before stty.after || fail "$case_name: stty -g differs: $(cat stty.before) / $(cat stty.after)"
  [ "$(tmux -L "$sock" display -p -t 0 '#{cursor_flag}')" = 1 ] || fail "$case_name: cursor left hidden"
  local done_line
  done_line=$(tmux -L "$sock" capture-pane -p -e -t 0 | grep 'DONE' | tail -n1)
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
  tmux -L "$sock" kill-server 2>/dev/null
  cd "$work"
}

signal_number() { kill -l "$1"; }

# Which bulletin's temporary file each signal waits for.
declare -A bulletin_target=([INT]='.RECENT.BBS.hgbell-*' [TERM]='.RECENT.ANS.hgbell-*' [HUP]='.RECENT.BBS.hgbell-*')
for signal in INT TERM HUP; do
  number=$(signal_number $signal)

  # During the scan: the signal goes once the first work file exists, and
  # the listing file never does.
  start_case "scan_$signal"
  ln -s ../big.dat USERS.DAT
  write_config "Signal BBS" "Sid Sysop" Sid "Cora Cosysop" Cora USERS.DAT RECENT.BBS RECENT.ANS R Y
  launch
  for ((spin = 0; spin < 2000000; spin++)); do [ -e hgbwname.dat ] && break; done
  [ -e hgbwname.dat ] || fail "$case_name: the scan did not start"
  kill -$signal "$pid"
  wait_end
  expect_killed_by "$number"
  check_terminal
  [ ! -e hgbwout.dat ] || fail "$case_name: the signal came after the scan"
  unchanged RECENT.BBS RECENT.ANS hgbell.cfg
  no_temporary_files .
  note "$case_name: killed in the scan; terminal, bulletins and configuration intact; work files left: $(ls hgbw*.dat | wc -l)"
  finish_case

  # While a bulletin is written: a board name of 24 MiB makes each bulletin
  # take long enough to write; the signal goes as soon as the temporary file
  # of the MONO bulletin (INT, HUP) or the ANSI bulletin (TERM) exists.
  start_case "bulletin_$signal"
  cp ../medium.dat USERS.DAT
  { printf '"'; head -c 25165824 /dev/zero | tr '\0' 'N'; printf '"\r\n'; } >hgbell.cfg
  for value in "Sid Sysop" Sid "Cora Cosysop" Cora USERS.DAT RECENT.BBS RECENT.ANS R Y; do
    printf '"%s"\r\n' "$value" >>hgbell.cfg
  done
  launch
  seen=
  for ((spin = 0; spin < 2000000; spin++)); do
    seen=$(compgen -G "${bulletin_target[$signal]}") && break
    kill -0 "$pid" 2>/dev/null || break
  done
  kill -$signal "$pid" 2>/dev/null
  wait_end
  [ -n "$seen" ] || fail "$case_name: no bulletin was being written when the signal went"
  check_terminal
  if [ "$(cat status)" != 0 ]; then expect_killed_by "$number"; fi
  bulletins_intact
  unchanged hgbell.cfg
  no_temporary_files .
  which=MONO
  [[ $seen == .RECENT.ANS* ]] && which=ANSI
  note "$case_name: signal while the $which bulletin was being written ($seen); status $(cat status); no temporary file, bulletins $(cmp -s RECENT.BBS RECENT.BBS.kept && echo earlier || echo new) MONO / $(cmp -s RECENT.ANS RECENT.ANS.kept && echo earlier || echo new) ANSI"
  finish_case

  # While setup waits for typed input: the terminal is in raw mode then.
  start_case "setup_$signal" setup
  write_config "Earlier BBS" "Sid Sysop" Sid "Cora Cosysop" Cora USERS.DAT RECENT.BBS RECENT.ANS R Y
  launch
  tty=$(tmux -L "$sock" display -p -t 0 '#{pane_tty}')
  raw=no
  for _ in $(seq 1 400); do
    stty -F "$tty" -a 2>/dev/null | grep -q -- '-icanon' && { raw=yes; break; }
    sleep 0.01
  done
  [ "$raw" = yes ] || fail "$case_name: setup never read a key"
  tmux -L "$sock" send-keys -t 0 -l "Half typed"
  for _ in $(seq 1 100); do tmux -L "$sock" capture-pane -p -t 0 | grep -q 'Half typed' && break; sleep 0.02; done
  kill -$signal "$pid"
  wait_end
  expect_killed_by "$number"
  check_terminal
  unchanged RECENT.BBS RECENT.ANS hgbell.cfg
  no_temporary_files .
  note "$case_name: killed at the keyboard in raw mode; terminal and hgbell.cfg intact"
  finish_case
done

# SIGTERM at random moments of whole runs, with the same checks each time.
# The phase each signal hit is told by the files it left.
# The moments are spread over the length of an undisturbed run, measured first.
# Their configuration has a board name of 8 MiB, so that writing the
# bulletins takes a share of each run as the scan does.
random_case() {
  start_case "$1"
  cp ../medium.dat USERS.DAT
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
calibrate
while [ "$run_us" -lt 200000 ] && [ "$(stat -c %s medium.dat)" -lt $((8 << 30)) ]; do
  truncate -s $(( $(stat -c %s medium.dat) * 4 )) medium.dat
  calibrate
done
runs=${HGBELL_SIGNAL_RUNS:-12}
declare -A phases=()
RANDOM=20240305
for run in $(seq 1 "$runs"); do
  random_case "random_$run"
  delay_us=$(( (RANDOM * 32768 + RANDOM) % (run_us + 1) ))
  sleep "$(printf '%d.%06d' $((delay_us / 1000000)) $((delay_us % 1000000)))"
  kill -TERM "$pid" 2>/dev/null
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
note "random SIGTERM over $runs runs spread over a ${run_us} us run of $(( $(stat -c %s medium.dat) / 256 )) records:$summary"
echo "PASS"
