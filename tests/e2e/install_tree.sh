#!/usr/bin/env bash
# `cmake --install` lays out bin/hgbell, share/man/man1/hgbell.1 and the
# systemd user unit lib/systemd/user/hgbell@.service, and nothing else, under
# a --prefix and below a DESTDIR; the installed binary is the built one and
# runs.
source "$(dirname "$0")/support/e2e.bash"
root=$(realpath "$tests_dir/..")
build=$bin
require cmake cmake
native_only "the installed program run as it is (the package check runs it under qemu)"

[ -f "$build/CMakeCache.txt" ] || fail "no CMake build tree at $build (the binary's own directory)"

# Every file and link below a directory, relative to it, sorted.
tree_of() { (cd "$1" && find . ! -type d | sed 's|^\./||' | LC_ALL=C sort); }

# check_tree TOP: TOP holds the three files, the binary and the page the
# same bytes as the build's, with the modes an installed program and page
# need.
check_tree() {
  local top=$1 what=$2
  local listing expected
  listing=$(tree_of "$top")
  expected=$'bin/hgbell\nlib/systemd/user/hgbell@.service\nshare/man/man1/hgbell.1'
  [ "$listing" = "$expected" ] || fail "$what installed:"$'\n'"$listing"$'\n'"expected:"$'\n'"$expected"
  [ -x "$top/bin/hgbell" ] || fail "$what: bin/hgbell is not executable"
  cmp -s "$top/bin/hgbell" "$hgbell" || fail "$what: bin/hgbell differs from the built binary"
  cmp -s "$top/share/man/man1/hgbell.1" "$root/docs/hgbell.1" || fail "$what: the manual page differs from docs/hgbell.1"
  [ "$(stat -c %a "$top/share/man/man1/hgbell.1")" = 644 ] || fail "$what: manual page mode $(stat -c %a "$top/share/man/man1/hgbell.1")"
}

# install_prefix: the build installed with --prefix $work/prefix.
install_prefix() {
  env -u DESTDIR cmake --install "$build" --prefix "$work/prefix" >"$work/install.log" 2>&1 ||
    fail "cmake --install --prefix failed:"$'\n'"$(cat "$work/install.log")"
}

# --prefix: the layout lands right under the prefix.
case_prefix() {
  install_prefix
  check_tree "$work/prefix" "--prefix"
}

# DESTDIR: the prefix is taken below the staging root, nothing lands outside it.
case_destdir() {
  DESTDIR="$work/stage" cmake --install "$build" --prefix /opt/hgbell >"$work/install.log" 2>&1 ||
    fail "DESTDIR install failed:"$'\n'"$(cat "$work/install.log")"
  [ "$(ls -A "$work/stage")" = opt ] || fail "DESTDIR install wrote outside the prefix: $(ls -A "$work/stage")"
  check_tree "$work/stage/opt/hgbell" "DESTDIR"
}

# The installed binary starts from its new place and shows its banner
# (plain mode: standard output is a file).
case_installed_binary_runs() {
  install_prefix
  mkdir "$work/run"
  (cd "$work/run" && timeout 10 "$work/prefix/bin/hgbell" >out.txt 2>err.txt </dev/null)
  status=$?
  [ "$status" -le 1 ] || fail "installed binary exited $status: $(cat "$work/run/err.txt")"
  sed -n 2p "$work/run/out.txt" | grep -qxF "HarrowgateBellwether  (v $version)" ||
    fail "installed binary shows no banner: $(cat "$work/run/out.txt")"
}

run_cases
