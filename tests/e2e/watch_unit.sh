#!/usr/bin/env bash
# The systemd unit hgbell@.service as `cmake --install` puts it: its
# ExecStart names the installed binary with --watch, and systemd-analyze
# verify passes on an instance for a board folder (the folder escaped as a
# path), without a word of warning.
source "$(dirname "$0")/support/e2e.bash"
require systemd-analyze systemd
require systemd-escape systemd
# The unit is the same for every architecture; the package check looks at the packaged one.
native_only "the build tree of the program, installed by cmake"
build=$bin
[ -f "$build/CMakeCache.txt" ] || fail "no CMake build tree at $build (the binary's own directory)"
env -u DESTDIR cmake --install "$build" --prefix "$work/prefix" >"$work/install.log" 2>&1 ||
  fail "cmake --install failed: $(cat "$work/install.log")"
unit=$work/prefix/lib/systemd/system/hgbell@.service
[ -f "$unit" ] || fail "no unit installed: $(cat "$work/install.log")"
grep -qx "ExecStart=$work/prefix/bin/hgbell --watch" "$unit" || fail "ExecStart: $(grep ExecStart "$unit")"

mkdir -p "$work/units" "$work/srv/bbs/node 1"
cp "$unit" "$work/units/"
instance="hgbell@$(systemd-escape --path "$work/srv/bbs/node 1").service"
ln -s hgbell@.service "$work/units/$instance"
# The manual page is not installed where man looks: --man=no.
systemd-analyze verify --man=no "$work/units/$instance" >"$work/verify.txt" 2>&1 ||
  fail "systemd-analyze verify: $(cat "$work/verify.txt")"
[ ! -s "$work/verify.txt" ] || fail "systemd-analyze verify warns: $(cat "$work/verify.txt")"
note "verified $instance"
echo PASS
