#!/usr/bin/env bash
# The user unit hgbell@.service under a real user's service manager, that of
# nobody (65534), started by root: `systemctl --user enable --now` on the
# instance of a board folder with a blank in its name starts hgbell --watch
# there as that user, the user file named by a DOS path through hgbell.env;
# both bulletins appear, owned by that user, and follow the user file as it
# grows, so the sandbox lets every call of the watch through; an edited
# hgbell.env and an edited hgbell.cfg are taken by the same process; `systemctl
# --user stop` ends it, and the unit ends inactive, not failed. A user's
# manager starts only where systemd runs: a mount namespace of the test's
# own gives it a /run that says so.
if [ -z "${HGBELL_E2E_NAMESPACE:-}" ] && [ "$(id -u)" -eq 0 ] && unshare --mount true 2>/dev/null; then
  HGBELL_E2E_NAMESPACE=1 exec unshare --mount "$BASH" "$0" "$@"
fi
source "$(dirname "$0")/support/e2e.bash"
native_only "a service manager of the machine's own"
[ "$(id -u)" -eq 0 ] || skip "only root starts another user's service manager"
[ -n "${HGBELL_E2E_NAMESPACE:-}" ] || skip "no mount namespace to be had here"
manager=/lib/systemd/systemd
[ -x "$manager" ] || skip "no $manager (Debian package systemd)"
require systemctl systemd
require systemd-escape systemd
require setpriv util-linux
build=$bin
[ -f "$build/CMakeCache.txt" ] || fail "no CMake build tree at $build (the binary's own directory)"

# manager_of_nobody: the program installed, the board of nobody (in
# $board, entered), and nobody's service manager running, in a /run and a
# cgroup of the test's own.
manager_of_nobody() {
  mount -t tmpfs hgbell-e2e /run && mkdir -p /run/systemd/system || fail "no /run of the test's own"
  # nobody reaches the installed program and the board through the work folder.
  chmod 755 "$work"
  env -u DESTDIR cmake --install "$build" --prefix "$work/prefix" >"$work/install.log" 2>&1 ||
    fail "cmake --install failed: $(cat "$work/install.log")"
  home=$work/home
  mkdir -p "$home/.config/systemd/user" "$work/runtime" "$work/srv/bbs/node 1/display"
  cp "$work/prefix/lib/systemd/user/hgbell@.service" "$home/.config/systemd/user/"
  # A sanitizer build's leak check at the end traces the process, which the
  # unit's system call filter forbids: that build's watch goes without it.
  if grep -qx 'HGBELL_SANITIZE:BOOL=ON' "$build/CMakeCache.txt"; then
    mkdir "$home/.config/systemd/user/hgbell@.service.d"
    printf '[Service]\nEnvironment=ASAN_OPTIONS=detect_leaks=0\n' >"$home/.config/systemd/user/hgbell@.service.d/sanitizer.conf"
  fi
  chmod 700 "$work/runtime"

  board="$work/srv/bbs/node 1"
  cd "$board" || fail "cd"
  today=$(date +%m/%d/%y)
  "$make_user_file" --records 200 --today-share 0.1 --date "$today" --seed 3 --output USERS.DAT >/dev/null 2>&1 ||
    fail "make_user_file"
  write_config "Unit BBS" "Sid Sysop" Sid "Cora Cosysop" Cora 'C:\NODE 1\USERS.DAT' display/B.BBS display/B.ANS R Y
  echo "HGBELL_DRIVE_C=$work/srv/bbs" >hgbell.env
  chown -R 65534:65534 "$home" "$work/runtime" "$work/srv"

  # The manager keeps its processes in a cgroup of its own, delegated to its
  # user as user@.service's is: one in each hierarchy that tracks processes
  # (cgroup2's; the named systemd one of a hybrid layout).
  delegated=()
  for top in /sys/fs/cgroup/unified /sys/fs/cgroup /sys/fs/cgroup/systemd; do
    case "$(stat -f -c %T "$top" 2>/dev/null)" in cgroup2fs | cgroupfs) ;; *) continue ;; esac
    mkdir "$top/hgbell-e2e-${work##*-}" || skip "no cgroup to delegate in $top"
    delegated+=("$top/hgbell-e2e-${work##*-}")
  done
  [ "${#delegated[@]}" -gt 0 ] || skip "no cgroup hierarchy that tracks processes"
  chown -R 65534:65534 "${delegated[@]}"
  stop_manager() {
    kill "$manager_pid" 2>/dev/null && wait "$manager_pid" 2>/dev/null
    local dir
    for dir in "${delegated[@]}"; do
      find "$dir" -name cgroup.procs -exec cat {} + 2>/dev/null | xargs -r kill -KILL 2>/dev/null
      find "$dir" -depth -type d -exec rmdir {} + 2>/dev/null
    done
  }
  on_exit stop_manager

  as_nobody=(setpriv --reuid=65534 --regid=65534 --clear-groups
             env -i PATH="$PATH" HOME="$home" XDG_RUNTIME_DIR="$work/runtime" SYSTEMD_LOG_TARGET=console)
  (
    for dir in "${delegated[@]}"; do echo "$BASHPID" >"$dir/cgroup.procs"; done
    exec "${as_nobody[@]}" "$manager" --user
  ) >"$work/manager.log" 2>&1 </dev/null &
  manager_pid=$!
  user_systemctl() { "${as_nobody[@]}" systemctl --user "$@"; }
  # until_told WHAT TELL COMMAND...: wait_until, and what TELL prints if it fails.
  until_told() {
    local what=$1 tell=$2
    shift 2
    local deadline=$((EPOCHSECONDS + patience))
    until "$@"; do
      ((EPOCHSECONDS < deadline)) || fail "no $what within $patience s: $($tell)"
      sleep 0.1
    done
  }
  manager_log() { tail -n 5 "$work/manager.log"; }
  manager_up() { [[ "$(user_systemctl is-system-running 2>/dev/null)" =~ ^(running|degraded)$ ]]; }
  until_told "service manager of nobody running" manager_log manager_up
}

# Enabled, the watch runs as nobody in the board folder and writes the
# pair; the board grows by callers of today, and the next pair counts them;
# stopped, the unit ends inactive, not failed.
case_enable_grow_stop() {
  manager_of_nobody
  instance="hgbell@$(systemd-escape --path "$board").service"
  user_systemctl enable --now "$instance" >"$work/enable.log" 2>&1 || fail "enable --now: $(cat "$work/enable.log")"
  [ -L "$home/.config/systemd/user/default.target.wants/$instance" ] || fail "enable made no link in default.target.wants"
  property() { user_systemctl show -P "$1" "$instance"; }
  diagnosis() { echo "state $(property ActiveState)/$(property SubState), result $(property Result)"; }
  pair_written() { [ -s display/B.BBS ] && [ -s display/B.ANS ]; }
  until_told "pair written by the watch" diagnosis pair_written

  pid=$(property MainPID)
  [ "$pid" -gt 0 ] || fail "no main process: $(diagnosis)"
  [ "$(awk '/^Uid:/ {print $2}' "/proc/$pid/status")" = 65534 ] || fail "the watch runs as $(grep '^Uid:' "/proc/$pid/status")"
  [ "$(readlink "/proc/$pid/cwd")" = "$board" ] || fail "the watch runs in $(readlink "/proc/$pid/cwd")"
  [ "$(tr '\0' ' ' <"/proc/$pid/cmdline")" = "$work/prefix/bin/hgbell --watch " ] ||
    fail "the watch's command: $(tr '\0' ' ' <"/proc/$pid/cmdline")"
  [ "$(stat -c %u:%g display/B.BBS display/B.ANS | sort -u)" = 65534:65534 ] ||
    fail "the bulletins' owners: $(stat -c '%n %U:%G' display/B.BBS display/B.ANS)"
  shape=$("$check_bulletins") || fail "the watch's pair: $shape"
  note "first pair: $shape"

  # The board grows by callers of today: the next pair counts them.
  "$make_user_file" --records 20 --today-share 1 --date "$today" --seed 4 --output - 2>/dev/null >>USERS.DAT ||
    fail "make_user_file"
  chown 65534:65534 USERS.DAT
  grown() { [ "$("$check_bulletins" 2>/dev/null)" != "$shape" ]; }
  until_told "pair of the grown board" diagnosis grown
  [ "$(property MainPID)" = "$pid" ] || fail "the watch was started again: $(diagnosis)"
  note "next pair: $("$check_bulletins")"

  # Edits need no restart: hgbell.env mapping drive C: to another copy of the
  # board, then a new board name in hgbell.cfg, each in the next pair from
  # the same process. (The unit has no EnvironmentFile=, whose variables,
  # read at the start, would go on overriding the edited file.)
  mkdir -p "$work/srv/copy/node 1"
  "$make_user_file" --records 7 --today-share 1 --date "$today" --seed 5 --output "$work/srv/copy/node 1/users.dat" \
    >/dev/null 2>&1 || fail "make_user_file"
  chown -R 65534:65534 "$work/srv/copy"
  shape=$("$check_bulletins")
  printf '# moved\nHGBELL_DRIVE_C=%s\n' "$work/srv/copy" >hgbell.env
  until_told "pair of the board that hgbell.env now maps" diagnosis grown
  [ "$(property MainPID)" = "$pid" ] || fail "the watch was started again for hgbell.env: $(diagnosis)"
  sed -i 's/^"Unit BBS"/"Edited BBS"/' hgbell.cfg
  renamed() { grep -qa 'Edited BBS' display/B.BBS && grep -qa 'Edited BBS' display/B.ANS; }
  until_told "pair with the edited board name" diagnosis renamed
  [ "$(property MainPID)" = "$pid" ] || fail "the watch was started again for hgbell.cfg: $(diagnosis)"
  note "after the edits: $("$check_bulletins")"

  user_systemctl stop "$instance" || fail "stop: $(diagnosis)"
  [ "$(property ActiveState)" = inactive ] && [ "$(property Result)" = success ] || fail "after stop: $(diagnosis)"
  no_work_files "after stop"
  no_temporary_files
}

run_cases
