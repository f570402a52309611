#!/usr/bin/env bash
# The systemd user unit hgbell@.service as `cmake --install` puts it: its
# ExecStart names the installed binary with --watch; systemd-analyze verify,
# as a user's manager reads it, passes on an instance for a board folder
# (the folder escaped as a path) without a word of warning; and enabling
# that instance links it into default.target, the target a user's manager
# starts (it has no multi-user.target).
source "$(dirname "$0")/support/e2e.bash"
require systemd-analyze systemd
require systemd-escape systemd
require systemctl systemd
# The unit is the same for every architecture; the package check looks at the packaged one.
native_only "the build tree of the program, installed by cmake"
build=$bin
[ -f "$build/CMakeCache.txt" ] || fail "no CMake build tree at $build (the binary's own directory)"

# installed: the build installed with --prefix $work/prefix; $unit, its
# user unit, and $instance, the unit's instance for a board folder.
installed() {
  env -u DESTDIR cmake --install "$build" --prefix "$work/prefix" >"$work/install.log" 2>&1 ||
    fail "cmake --install failed: $(cat "$work/install.log")"
  unit=$work/prefix/lib/systemd/user/hgbell@.service
  [ -f "$unit" ] || fail "no user unit installed: $(cat "$work/install.log")"
  instance="hgbell@$(systemd-escape --path "$work/srv/bbs/node 1").service"
}

case_exec_start() {
  installed
  grep -qx "ExecStart=$work/prefix/bin/hgbell --watch" "$unit" || fail "ExecStart: $(grep ExecStart "$unit")"
}

case_verify() {
  installed
  mkdir -p "$work/units" "$work/srv/bbs/node 1"
  cp "$unit" "$work/units/"
  ln -s hgbell@.service "$work/units/$instance"
  # A user's manager needs its runtime folder, even to verify; the manual
  # page is not installed where man looks: --man=no.
  mkdir -m 700 "$work/runtime"
  XDG_RUNTIME_DIR=$work/runtime systemd-analyze --user verify --man=no "$work/units/$instance" >"$work/verify.txt" 2>&1 ||
    fail "systemd-analyze --user verify: $(cat "$work/verify.txt")"
  # An older systemd-analyze (Debian 11's) verifies a user unit only over the
  # system bus, which a build root has none of.
  ! grep -q 'Failed to connect to system bus' "$work/verify.txt" ||
    skip "this systemd-analyze ($(systemd-analyze --version | head -n1)) needs the system bus to verify, and there is none"
  [ ! -s "$work/verify.txt" ] || fail "systemd-analyze --user verify warns: $(cat "$work/verify.txt")"
  note "verified $instance"
}

# Enabled as every user's (--global) in a scratch root: the same links a
# user's own enable makes below ~/.config/systemd/user.
case_enable() {
  installed
  mkdir -p "$work/root/usr/lib/systemd/user"
  cp "$unit" "$work/root/usr/lib/systemd/user/"
  systemctl --global --root="$work/root" enable "$instance" >"$work/enable.txt" 2>&1 ||
    fail "systemctl enable: $(cat "$work/enable.txt")"
  link=$work/root/etc/systemd/user/default.target.wants/$instance
  [ "$(readlink "$link")" = /usr/lib/systemd/user/hgbell@.service ] ||
    fail "enable made no link in default.target.wants: $(find "$work/root/etc" -type l -printf '%p -> %l\n')"
}

run_cases
