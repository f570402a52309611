#!/usr/bin/env bash
# Every system call of a run fails in turn, and then every system call of a
# setup (strace's fault injection, counting from the first call after
# start-up). Each time the board is left with the old pair of bulletins or
# the new pair (the old or the new hgbell.cfg), no temporary file, and a
# status that says which: 0 for the new, 1 for the old. With a share K/N
# (the third argument) it fails only every Nth call, from the Kth, so that
# ctest runs the sweep in N parts side by side.
source "$(dirname "$0")/support/e2e.bash"
require strace strace
native_only "strace of the program's own system calls (it would see qemu's)"
golden_fixtures
when='2025-03-14 23:50:00'
pin_clock "$when"
# strace cannot trace from inside some sandboxes.
strace -f -qq -o /dev/null true 2>/dev/null || skip "strace cannot trace here"
# A sanitizer's runtime makes system calls of its own, whose failures are not
# the program's to handle.
[ -z "${HGBELL_SANITIZED:-}" ] || skip "the sanitized build; the sweep runs on the release build"

# calls_after_startup TRACE: "NAME N" for each call after start-up, N
# counting that name's calls from the program's start, as strace's
# injection counts them. Start-up ends where main asks what standard output
# is. Left out: exit_group, and brk, which the kernel never fails with an
# error number (it answers with the old break), so an injected one is no
# fault a system can have; the C library takes it for an address.
calls_after_startup() {
  awk '
    / (\+\+\+|---) / { next }
    {
      call = $2; sub(/\(.*/, "", call)
      if (call == "" || call ~ /^</) next
      count[call]++
      if (!started && index($0, "ioctl(1, TCGETS")) started = 1
      if (started && call != "exit_group" && call != "brk") print call, count[call]
    }' "$1"
}

# Run mode.
case_run() {
  board() {
    rm -rf "$work/board" && mkdir "$work/board" && cd "$work/board" || fail "mkdir"
    cp "$fixtures/USERS.DAT" . && cp "$fixtures/alias-all.cfg" hgbell.cfg
    printf 'earlier MONO\r\n' >BULLETIN.BBS
    printf 'earlier ANSI\r\n' >BULLETIN.ANS
  }
  board
  "${at_date[@]}" strace -f -qq -o "$work/run.trace" "$hgbell" >/dev/null 2>&1 </dev/null || fail "the traced run failed"
  cmp -s BULLETIN.BBS "$fixtures/alias-all.expected.bbs" || fail "the traced run wrote another MONO bulletin"
  # Each bulletin's rename is made durable: its folder opened and synced
  # right after it (as root the rename is made in the folder held open,
  # renameat(FOLDER, NAME, FOLDER, NAME), and that folder is synced; in the
  # current folder, AT_FDCWD, which is opened to be synced).
  synced=$(awk '
    / rename\(.*"BULLETIN\.(BBS|ANS)"\) = 0/ { renamed = 1; next }
    / renameat2?\(([0-9]+|AT_FDCWD), "[^"]*", ([0-9]+|AT_FDCWD), "BULLETIN\.(BBS|ANS)"(, [^)]*)?\) = 0/ {
      fd = $0; sub(/^[^(]*\(([0-9]+|AT_FDCWD), "[^"]*", /, "", fd); sub(/,.*/, "", fd); renamed = 1; next
    }
    renamed && /openat\(AT_FDCWD, "\.", .*O_DIRECTORY\) = [0-9]+/ { fd = $NF; next }
    renamed && fd != "" && $0 ~ "fsync\\(" fd "\\) += 0" { count++; renamed = 0; fd = "" }
    END { print count + 0 }' "$work/run.trace")
  [ "$synced" -eq 2 ] || fail "the traced run synced the folder after $synced of the 2 renames"
  mapfile -t run_calls < <(calls_after_startup "$work/run.trace")
  [ "${#run_calls[@]}" -gt 50 ] || fail "only ${#run_calls[@]} calls after start-up in the trace"

  old_run=0 new_run=0 index=0 tried=0
  for entry in "${run_calls[@]}"; do
    index=$((index + 1))
    in_share "$index" || continue
    tried=$((tried + 1))
    read -r call n <<<"$entry"
    board
    "${at_date[@]}" strace -f -qq -o /dev/null -e trace="$call" -e inject="$call:error=EIO:when=$n" \
      "$hgbell" >"$out_file" 2>"$err_file" </dev/null
    status=$?
    no_sanitizer_report "$err_file"
    what="$call #$n failing"
    no_temporary_files .
    cmp -s hgbell.cfg "$fixtures/alias-all.cfg" || fail "$what: hgbell.cfg changed"
    cmp -s USERS.DAT "$fixtures/USERS.DAT" || fail "$what: the user file changed"
    if [ "$status" -eq 0 ]; then
      cmp -s BULLETIN.BBS "$fixtures/alias-all.expected.bbs" || fail "$what: status 0 without the new MONO bulletin"
      cmp -s BULLETIN.ANS "$fixtures/alias-all.expected.ans" || fail "$what: status 0 without the new ANSI bulletin"
      no_work_files "$what"
      new_run=$((new_run + 1))
    elif [ "$status" -eq 1 ]; then
      [ "$(cat BULLETIN.BBS)" = $'earlier MONO\r' ] || fail "$what: status 1 without the earlier MONO bulletin"
      [ "$(cat BULLETIN.ANS)" = $'earlier ANSI\r' ] || fail "$what: status 1 without the earlier ANSI bulletin"
      old_run=$((old_run + 1))
    else
      fail "$what: status $status ($(cat "$err_file"))"
    fi
  done
  note "run, share $share: $tried of ${#run_calls[@]} calls failed in turn: $new_run left the new pair (status 0), $old_run the old (status 1)"
}

# Setup, its answers redirected.
case_setup() {
  answers=$'My BBS\nSid Sysop\nSid\nCora\nCora\nUSERS.DAT\nB.BBS\nB.ANS\nR\nY\n'
  setup_board() {
    rm -rf "$work/setup" && mkdir "$work/setup" && cd "$work/setup" || fail "mkdir"
    printf '"earlier"\r\n' >hgbell.cfg
  }
  setup_board
  printf '%s' "$answers" >"$work/answers"
  strace -f -qq -o "$work/setup.trace" "$hgbell" setup >/dev/null 2>&1 <"$work/answers" || fail "the traced setup failed"
  cp hgbell.cfg "$work/new.cfg"
  mapfile -t setup_calls < <(calls_after_startup "$work/setup.trace")
  old_setup=0 new_setup=0 index=0 tried=0
  for entry in "${setup_calls[@]}"; do
    index=$((index + 1))
    in_share "$index" || continue
    tried=$((tried + 1))
    read -r call n <<<"$entry"
    setup_board
    strace -f -qq -o /dev/null -e trace="$call" -e inject="$call:error=EIO:when=$n" \
      "$hgbell" setup >"$out_file" 2>"$err_file" <"$work/answers"
    status=$?
    no_sanitizer_report "$err_file"
    what="setup, $call #$n failing"
    no_temporary_files .
    if [ "$status" -eq 0 ]; then
      cmp -s hgbell.cfg "$work/new.cfg" || fail "$what: status 0 without the new hgbell.cfg"
      new_setup=$((new_setup + 1))
    elif [ "$status" -eq 1 ]; then
      [ "$(cat hgbell.cfg)" = $'"earlier"\r' ] || fail "$what: status 1 without the earlier hgbell.cfg"
      old_setup=$((old_setup + 1))
    else
      fail "$what: status $status ($(cat "$err_file"))"
    fi
  done
  note "setup, share $share: $tried of ${#setup_calls[@]} calls failed in turn: $new_setup left the new hgbell.cfg (status 0), $old_setup the old (status 1)"
}

run_cases
