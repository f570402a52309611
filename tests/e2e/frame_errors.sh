#!/usr/bin/env bash
# Run mode without a configuration: the error screen, status 1, and the cause
# on standard error; in plain mode without a pause, on a terminal (tmux) with
# the screen at its place and a key ending the pause early.
set -u
hgbell=$(realpath "$1")
work=$(mktemp -d)
trap 'tmux -L "hgbell-e2e-$$" kill-server 2>/dev/null; rm -rf "$work"' EXIT
fail() { echo "FAIL: $*"; exit 1; }
cd "$work"

# Plain mode: standard output is a file.
start=$(date +%s%N)
timeout 10 "$hgbell" >out.txt 2>err.txt </dev/null
status=$?
elapsed_ms=$(( ($(date +%s%N) - start) / 1000000 ))
[ "$status" -eq 1 ] || fail "plain run exited $status, expected 1"
grep -qx 'ERROR: Please check HGBELL.CFG file for errors.' out.txt || fail "no error line: $(cat out.txt)"
grep -q $'\x1b' out.txt && fail "escape sequences in plain output"
[ "$(cat err.txt)" = "hgbell: cannot open hgbell.cfg: No such file or directory" ] || fail "stderr: $(cat err.txt)"
[ "$elapsed_ms" -lt 3000 ] || fail "plain mode paused (${elapsed_ms} ms)"
head -n1 out.txt | grep -qx 'HarrowgateBellwether  (v 2.3)' || fail "banner missing: $(head -n1 out.txt)"

# Terminal mode under tmux at 80 x 25.
if ! command -v tmux >/dev/null; then echo "skipped terminal part: no tmux"; echo "PASS"; exit 0; fi
sock="hgbell-e2e-$$"
cat >run.sh <<SH
stty -g >stty.before
"$hgbell"
echo \$? >status
stty -g >stty.after
sleep 30
SH
tmux -L "$sock" new-session -d -x 80 -y 25 -c "$work" "bash run.sh"
for _ in $(seq 1 100); do
  tmux -L "$sock" capture-pane -p -t 0 | grep -q 'ERROR:' && break
  sleep 0.05
done
screen=$(tmux -L "$sock" capture-pane -p -e -t 0)
plain=$(tmux -L "$sock" capture-pane -p -t 0)
row13=$(printf '%s\n' "$plain" | sed -n 13p)
[ "$row13" = "                 ERROR: Please check HGBELL.CFG file for errors." ] || fail "row 13: '$row13'"
for row in 1 3 5 11; do
  [ -z "$(printf '%s\n' "$plain" | sed -n "${row}p" | tr -d ' ')" ] || fail "row $row not cleared"
done
# Light red ERROR:, white advice.
printf '%s\n' "$screen" | sed -n 13p | grep -q $'\x1b\[91m''ERROR:' || fail "ERROR: not light red: $(printf '%s\n' "$screen" | sed -n 13p | od -c | head -3)"
printf '%s\n' "$screen" | sed -n 13p | grep -q $'\x1b\[97m''Please check' || fail "advice not white"
[ -e status ] && fail "the pause ended before a key was pressed"
sent=$(date +%s%N)
tmux -L "$sock" send-keys -t 0 x
for _ in $(seq 1 60); do [ -e status ] && break; sleep 0.05; done
[ -e status ] || fail "no end after a key"
waited_ms=$(( ($(date +%s%N) - sent) / 1000000 ))
[ "$waited_ms" -lt 2500 ] || fail "key did not end the pause early (${waited_ms} ms)"
[ "$(cat status)" = 1 ] || fail "terminal run exited $(cat status)"
for _ in $(seq 1 40); do [ -e stty.after ] && break; sleep 0.05; done
cmp -s stty.before stty.after || fail "terminal settings changed"
echo "PASS"
