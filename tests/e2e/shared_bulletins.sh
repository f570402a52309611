#!/usr/bin/env bash
# Two nodes, each with its own folder, name the same pair of bulletins (as a
# DOS board's nodes all name the BBS's display folder). Run at once, again
# and again: each run waits for the other's pair to be in place, so every
# pair left is one run's MONO and ANSI bulletins, no temporary file is
# left, and every status is 0. Then two nodes that each write their
# bulletins into the other's folder: they take turns, never each waiting
# for the other, also when one is held just after its first lock.
# HGBELL_E2E_TRIALS sets how many times the two run at once: 20 by
# default, 200 under ctest's label race (make test-race).
source "$(dirname "$0")/support/e2e.bash"
trials=${HGBELL_E2E_TRIALS:-20}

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

case_trials() {
  two_nodes
  mixed=0
  for trial in $(seq 1 "$trials"); do
    both_at_once "trial $trial"
    pair_of 1 || pair_of 2 || mixed=$((mixed + 1))
    no_temporary_files "$work/bbs"
  done
  [ "$mixed" -eq 0 ] || fail "$mixed of $trials pairs mixed one run's MONO bulletin with the other's ANSI bulletin"
  note "$trials trials of two nodes at once: every status 0, every pair one run's, no temporary file"
}

# cross_nodes: two nodes, node 1 writing into node 2's folder and node 2
# into node 1's.
cross_nodes() {
  two_nodes
  for node in 1 2; do
    cd "$work/bbs/node$node" || fail "cd"
    other=$((3 - node))
    write_config "Node $node BBS" "Sid Sysop" Sid "Cora Cosysop" Cora ../USERS.DAT "../node$other/B.BBS" \
      "../node$other/B.ANS" R Y
  done
}

case_crossed() {
  cross_nodes
  # Each holding its own folder while it waited for the other's, both would
  # give up after 60 seconds, with status 1.
  for trial in $(seq 1 10); do both_at_once "crossed, trial $trial"; done
  for node in 1 2; do
    cmp -s "$work/bbs/node$((3 - node))/B.BBS" "$work/node$node.bbs" || fail "crossed: node $node's MONO bulletin"
    cmp -s "$work/bbs/node$((3 - node))/B.ANS" "$work/node$node.ans" || fail "crossed: node $node's ANSI bulletin"
  done
  no_temporary_files "$work/bbs"
  note "crossed folders, 10 trials: every status 0"
}

# Crossed again, node 1 stopped by strace just after its first lock is
# taken, and node 2 started then: whatever each calls the folders, node 2
# must want that same folder first, and wait for it. Had node 1 taken the
# other folder first, each would hold what the other waits for, once node 1
# goes on, until one of them gave up ("cannot run in the folder ..."), a
# minute later.
case_crossed_held() {
  [ "${HGBELL_E2E_TARGET:-}" != windows ] || skip "the held run needs strace and flock: not with the Windows build"
  native_only "a run held by strace while another one starts"
  require strace strace
  strace -f -qq -o /dev/null -e trace=flock -e inject=flock:signal=SIGSTOP:when=1 true 2>/dev/null ||
    skip "strace cannot trace and stop at a call here"
  [ -r /proc/locks ] || skip "no /proc/locks to see node 1's lock in"
  cross_nodes
  folders=" $(stat -c %i "$work/bbs/node1") $(stat -c %i "$work/bbs/node2") "
  # lock_holder: the process holding a lock on either node's folder.
  lock_holder() {
    awk -v folders="$folders" '$2 == "FLOCK" { split($6, id, ":"); if (index(folders, " " id[3] " ")) { print $5; exit } }' \
      /proc/locks
  }
  # held_run HELD OTHER: node HELD stopped just after its first lock, node
  # OTHER started then and seen waiting, HELD let go on; both must end with
  # status 0. Run both ways round, so that the first folder in the order is
  # once the waiting node's own and once the held node's.
  held_run() {
    local held_node=$1 other_node=$2 held status held_status
    [ -z "$(lock_holder)" ] || fail "a node's folder is locked before the held run"
    cd "$work/bbs/node$held_node" || fail "cd"
    # LeakSanitizer cannot work under ptrace; the sanitized build's other checks can.
    ASAN_OPTIONS="$ASAN_OPTIONS:detect_leaks=0" strace -f -qq -o /dev/null -e trace=flock \
      -e inject=flock:signal=SIGSTOP:when=1 timeout -k 5 120 "$hgbell" >"$work/held.out" 2>"$work/held.err" </dev/null &
    held=$!
    holder_stopped() {
      holder=$(lock_holder)
      [ -n "$holder" ] && grep -q '^State:[[:space:]]*[tT]' "/proc/$holder/status" 2>/dev/null
    }
    wait_until "node $held_node stopped after its first lock" holder_stopped
    on_exit "! alive $held || kill -CONT $holder 2>/dev/null"
    cd "$work/bbs/node$other_node" || fail "cd"
    timeout -k 5 120 "$hgbell" >"$out_file" 2>"$err_file" </dev/null &
    second=$!
    # Which folder it waits for, its own or the held node's, is the one of
    # the two made with the lower number: either way it waits.
    other_waits() {
      grep -qxF -e 'Waiting for another hgbell run to finish.' \
        -e 'Waiting for the other run in this folder to finish.' "$out_file" && return 0
      alive "$second" || fail "node $other_node ended without waiting for node $held_node's lock: $(cat "$out_file" "$err_file")"
      return 1
    }
    wait_until "node $other_node waiting" other_waits
    kill -CONT "$holder"
    wait "$second"
    status=$?
    wait "$held"
    held_status=$?
    no_sanitizer_report "$work/held.err"
    no_sanitizer_report "$err_file"
    [ "$held_status" -eq 0 ] || fail "crossed, node $held_node held: status $held_status: $(cat "$work/held.err")"
    [ "$status" -eq 0 ] ||
      fail "crossed, node $other_node started during node $held_node's hold: status $status: $(cat "$err_file")"
    for node in 1 2; do
      cmp -s "$work/bbs/node$((3 - node))/B.BBS" "$work/node$node.bbs" || fail "crossed, held: node $node's MONO bulletin"
      cmp -s "$work/bbs/node$((3 - node))/B.ANS" "$work/node$node.ans" || fail "crossed, held: node $node's ANSI bulletin"
    done
    no_temporary_files "$work/bbs"
  }
  held_run 1 2
  held_run 2 1
  note "crossed folders, each node started while the other stood after its first lock: it waited, both status 0"
}

run_cases
