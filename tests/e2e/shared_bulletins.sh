#!/usr/bin/env bash
# Two nodes, each with its own folder, name the same pair of bulletins (as a
# DOS board's nodes all name the BBS's display folder). Run at once, again
# and again: each run waits for the other's pair to be in place, so every
# pair left is one run's MONO and ANSI bulletins, no temporary file is
# left, and every status is 0. Then two nodes that each write their
# bulletins into the other's folder: they take turns, never each waiting
# for the other.
source "$(dirname "$0")/support/e2e.bash"
trials=200
# A run under wine takes a good part of a second to start.
[ "${HGBELL_E2E_TARGET:-}" != windows ] || trials=20

two_nodes

# both_at_once: starts a run in each node's folder together; fails unless
# both end with status 0.
both_at_once() {
  local node pids=() code
  for node in 1 2; do
    (cd "$work/bbs/node$node" && exec timeout -k 5 120 "$hgbell" >"$work/run$node.out" 2>"$work/run$node.err" </dev/null) &
    pids+=($!)
  done
  for node in 1 2; do
    wait "${pids[$((node - 1))]}"
    code=$?
    no_sanitizer_report "$work/run$node.err"
    [ "$code" -eq 0 ] || fail "$1, node $node: status $code: $(cat "$work/run$node.err")"
  done
}

mixed=0
for trial in $(seq 1 "$trials"); do
  both_at_once "trial $trial"
  pair_of 1 || pair_of 2 || mixed=$((mixed + 1))
  no_temporary_files "$work/bbs"
done
[ "$mixed" -eq 0 ] || fail "$mixed of $trials pairs mixed one run's MONO bulletin with the other's ANSI bulletin"
note "$trials trials of two nodes at once: every status 0, every pair one run's, no temporary file"

# Crossed: node 1 writes into node 2's folder and node 2 into node 1's.
for node in 1 2; do
  cd "$work/bbs/node$node" || fail "cd"
  other=$((3 - node))
  write_config "Node $node BBS" "Sid Sysop" Sid "Cora Cosysop" Cora ../USERS.DAT "../node$other/B.BBS" \
    "../node$other/B.ANS" R Y
done
# Each holding its own folder while it waited for the other's, both would
# give up after 60 seconds, with status 1.
for trial in $(seq 1 10); do both_at_once "crossed, trial $trial"; done
for node in 1 2; do
  cmp -s "$work/bbs/node$((3 - node))/B.BBS" "$work/node$node.bbs" || fail "crossed: node $node's MONO bulletin"
  cmp -s "$work/bbs/node$((3 - node))/B.ANS" "$work/node$node.ans" || fail "crossed: node $node's ANSI bulletin"
done
no_temporary_files "$work/bbs"
note "crossed folders, 10 trials: every status 0"
echo PASS
