#!/usr/bin/env bash
# The locks that keep runs apart, where strace and a second user show what
# a run meets (POSIX only): a run from another folder that names the same
# bulletins waits for this one's pair to be in place; a run killed between
# its two renames leaves temporary files that the next run removes as it
# puts a matching pair in place (setup likewise for hgbell.cfg); a file
# system without locks is used unlocked, with a warning; a folder that
# cannot be read, and so not locked, is an error that says so.
source "$(dirname "$0")/support/e2e.bash"
require strace strace
strace -f -qq -o /dev/null true 2>/dev/null || skip "strace cannot trace here"
# A sanitizer's runtime makes system calls of its own.
[ -z "${HGBELL_SANITIZED:-}" ] || skip "the sanitized build; these run on the release build"
# Node 2 must reach the lock while node 1 is held: under an emulator a run
# takes too long to start for that to be sure.
native_only "a run held by strace while another one starts"

# The renames under each name: as root a run renames in the folder it holds
# open, with renameat.
renames=rename,renameat,renameat2

# Node 1's run is held for a while after its first rename (the MONO
# bulletin in place, the ANSI one not yet): node 2's run, started then,
# waits for it, and puts its own pair in place after it.
case_shared_pair_waits() {
  two_nodes
  cd "$work/bbs/node1" || fail "cd"
  strace -f -qq -o /dev/null -e trace="$renames" -e inject="$renames":delay_exit=3000000:when=1 \
    "$hgbell" >"$work/held.out" 2>"$work/held.err" </dev/null &
  held=$!
  mono_in_place() { cmp -s "$display/B.BBS" "$work/node1.bbs"; }
  wait_until "node 1's MONO bulletin in place" mono_in_place
  cd "$work/bbs/node2" || fail "cd"
  run_hgbell
  [ "$status" -eq 0 ] || fail "node 2, started while node 1 replaced the pair: status $status: $(cat "$err_file")"
  grep -qxF 'Waiting for another hgbell run to finish.' "$out_file" || fail "node 2 did not wait: $(cat "$out_file")"
  wait "$held" || fail "node 1's held run: status $?: $(cat "$work/held.err")"
  pair_of 2 || fail "the pair is not node 2's, which was written last (node 1's MONO or ANSI bulletin is in it)"
  no_temporary_files "$work/bbs"
  note "a run from another folder waits while the shared pair is replaced, and then writes its own"
}

# Killed between the two renames, with kill -9 (which nothing can
# catch): the new MONO bulletin beside the old ANSI one, and temporary
# files. The next run removes them, and only them, and writes a pair.
case_killed_between_renames() {
  two_nodes
  cd "$work/bbs/node1" || fail "cd"
  strace -f -qq -o /dev/null -e trace="$renames" -e inject="$renames":signal=SIGKILL:when=2 \
    "$hgbell" >"$out_file" 2>"$err_file" </dev/null
  status=$?
  [ "$status" -eq 137 ] || fail "the killed run: status $status"
  cmp -s "$display/B.BBS" "$work/node1.bbs" || fail "the killed run did not get as far as its MONO bulletin"
  cmp -s "$display/B.ANS" "$work/node2.ans" || fail "the killed run replaced its ANSI bulletin"
  left=$(cd "$display" && find . -name '.*.hgbell-*' | sort | tr '\n' ' ')
  case $left in
    *./.B.ANS.hgbell-*) ;;
    *) fail "the killed run left no temporary ANSI bulletin: $left" ;;
  esac
  # Names of another form are not the program's, and stay.
  others=(.B.BBS.hgbell- .B.BBS.hgbell-12a .B.BBS.hgbell-7.old .X.BBS.hgbell-5 B.BBS.hgbell-3 .b.bbs.hgbell-4)
  for name in "${others[@]}"; do printf 'not mine\r\n' >"$display/$name"; done
  cd "$work/bbs/node2" || fail "cd"
  run_hgbell
  [ "$status" -eq 0 ] || fail "the run after the killed one: status $status: $(cat "$err_file")"
  pair_of 2 || fail "the run after the killed one left no matching pair"
  for name in "${others[@]}"; do
    [ "$(cat "$display/$name")" = $'not mine\r' ] || fail "the run removed $name, which is not its own"
    rm -f "$display/$name"
  done
  no_temporary_files "$work/bbs"
  note "killed between the renames (left: $left): the next run removed those and wrote a matching pair"
}

# Setup killed as it replaces hgbell.cfg: the next setup removes what it left.
case_killed_setup() {
  mkdir "$work/setup" && cd "$work/setup" || fail "mkdir"
  printf '%s' $'My BBS\nSid Sysop\nSid\nCora\nCora\nUSERS.DAT\nB.BBS\nB.ANS\nR\nY\n' >"$work/answers"
  strace -f -qq -o /dev/null -e trace="$renames" -e inject="$renames":signal=SIGKILL:when=1 \
    "$hgbell" setup >"$out_file" 2>"$err_file" <"$work/answers"
  status=$?
  [ "$status" -eq 137 ] || fail "the killed setup: status $status"
  left=$(find . -name '.hgbell.cfg.hgbell-*')
  [ -n "$left" ] || fail "the killed setup left no temporary file"
  "$hgbell" setup >"$out_file" 2>"$err_file" <"$work/answers" || fail "the setup after it: $(cat "$err_file")"
  grep -qx $'"My BBS"\r' hgbell.cfg || fail "the setup after the killed one wrote no hgbell.cfg"
  no_temporary_files .
  note "a killed setup left $left; the next setup removed it"
}

# No locks on the file system (some network file systems): the run goes
# on, and says on the screen and on standard error that runs at the same
# time are then not kept apart.
case_no_locks() {
  two_nodes
  cd "$work/bbs/node1" || fail "cd"
  warning='No file locks here: concurrent runs are then not kept apart.'
  for error in ENOLCK EOPNOTSUPP EINVAL; do
    rm -f "$display/B.BBS" "$display/B.ANS"
    strace -f -qq -o /dev/null -e trace=flock -e inject=flock:error=$error \
      "$hgbell" >"$out_file" 2>"$err_file" </dev/null
    status=$?
    [ "$status" -eq 0 ] || fail "flock failing with $error: status $status: $(cat "$err_file")"
    pair_of 1 || fail "flock failing with $error: not the run's pair"
    grep -qxF "$warning" "$out_file" || fail "flock failing with $error: no warning in the log: $(cat "$out_file")"
    grep -qxF "hgbell: warning: $warning" "$err_file" || fail "flock failing with $error: no warning: $(cat "$err_file")"
  done
  no_temporary_files "$work/bbs"
  note "flock failing with ENOLCK, EOPNOTSUPP or EINVAL: the run goes on, with the warning"
}

# A folder that can be written and searched, but not read (0333), cannot
# be locked: a clear error, before anything is touched. Root may read any
# folder, so these run as another user.
case_unreadable_folder() {
  two_nodes
  cd "$work/bbs/node1" || fail "cd"
  as_user=()
  if [ "$(id -u)" -eq 0 ]; then
    command -v setpriv >/dev/null || skip "no setpriv to run as another user"
    as_user=(setpriv --reuid=65534 --regid=65534 --clear-groups)
    chmod 711 "$work"
  fi
  chmod 755 "$work/bbs" && chmod 644 "$work/bbs/USERS.DAT" "$work/bbs/node1/hgbell.cfg"
  cp "$work/node2.bbs" "$display/B.BBS" && cp "$work/node2.ans" "$display/B.ANS"
  chmod 666 "$display/B.BBS" "$display/B.ANS"
  on_exit "chmod -R u+rwx '$work'"
  unreadable_run() {
    "${as_user[@]}" "$hgbell" >"$out_file" 2>"$err_file" </dev/null
    status=$?
    [ "$status" -eq 1 ] || fail "$1: status $status: $(cat "$err_file")"
    grep -qxF "hgbell: cannot lock $2: Permission denied (a run must be able to read the folder)" "$err_file" ||
      fail "$1: $(cat "$err_file")"
    pair_of 2 || fail "$1: the bulletins changed"
    no_work_files "$1"
  }
  chmod 0333 "$work/bbs/node1"
  unreadable_run "the current folder at 0333" "this folder"
  chmod 0777 "$work/bbs/node1" && chmod 0333 "$display"
  unreadable_run "the bulletins' folder at 0333" "the folder ../display"
  chmod 0755 "$display"
  note "a folder at 0333 cannot be locked: an error that says it must be readable"
}

run_cases
