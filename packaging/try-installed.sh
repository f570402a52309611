#!/usr/bin/env bash
# Installs a package built in the oldest root with dpkg, as a sysop would,
# and runs the end-to-end tests against the installed /usr/bin/hgbell; then
# purges it. Run inside the newest root (make test-newest), or on this
# machine itself with --host (make test-host-install), where it runs the
# demo board on the installed program instead, and refuses to touch an
# hgbell that was installed before.
#
#   packaging/try-installed.sh [--host] <package.deb> <build-dir>
#
# <build-dir> is the oldest root's build of the same sources: its test
# helpers (make_user_file, check_bulletins, host_writer, the gate) sit
# beside a hard link of the installed program, where the scripts look for
# them; the program is the installed file itself.
set -euo pipefail
fail() { echo "try-installed: FAIL: $*" >&2; exit 1; }
host=
[ "${1:-}" != --host ] || { host=1; shift; }
[ $# -eq 2 ] || { echo "usage: $0 [--host] <package.deb> <build-dir>" >&2; exit 2; }
deb=$(realpath "$1")
build=$(realpath "$2")
root=$(realpath "$(dirname "$0")/..")
[ "$(id -u)" -eq 0 ] || fail "dpkg -i needs root"
release=$(. /etc/os-release && echo "${PRETTY_NAME:-unknown}")
version=$(dpkg-deb -f "$deb" Version)

if [ -n "$host" ] && dpkg-query -W -f='${Status}' hgbell 2>/dev/null | grep -q 'install ok installed'; then
  fail "hgbell is installed on this machine already; remove it first (dpkg -r hgbell), this check leaves none behind"
fi
if [ -z "$host" ]; then
  # The newest release's lintian judges the package; its maintainer
  # scripts meet that release's deb-systemd-invoke.
  lintian --fail-on error,warning "$deb" >/tmp/lintian.log 2>&1 ||
    fail "lintian ($(lintian --version)):"$'\n'"$(grep -v '^running with root privileges' /tmp/lintian.log)"
  bash "$root/packaging/check-maintainer-scripts.sh" "$deb"
fi
dpkg -i "$deb" >/tmp/dpkg.log 2>&1 || fail "dpkg -i on $release:"$'\n'"$(cat /tmp/dpkg.log)"
trap 'rm -rf /var/tmp/hgbell-installed; dpkg --purge hgbell >/dev/null 2>&1 || echo "try-installed: dpkg --purge hgbell failed" >&2' EXIT
[ "$(/usr/bin/hgbell --version | tr -d '\r' | head -n1)" = "hgbell $version" ] || fail "hgbell --version: $(/usr/bin/hgbell --version)"
echo "try-installed: hgbell $version installed by dpkg on $release ($(dpkg-deb -f "$deb" Depends))"

if [ -n "$host" ]; then
  # The demo board (tools/demo.sh) on the installed program: its generator
  # is the build's, beside a link to the program.
  bin=$(mktemp -d)
  trap 'rm -rf "$bin"; dpkg --purge hgbell >/dev/null 2>&1 || echo "try-installed: dpkg --purge hgbell failed" >&2' EXIT
  ln -s /usr/bin/hgbell "$bin/hgbell"
  ln -s "$build/make_user_file" "$bin/make_user_file"
  bash "$root/tools/demo.sh" "$bin/hgbell" >/tmp/hgbell-demo.log 2>&1 || fail "the demo board:"$'\n'"$(cat /tmp/hgbell-demo.log)"
  for bulletin in "$root"/demo/*.BBS "$root"/demo/*.ANS; do
    [ -s "$bulletin" ] || fail "the demo board has no $(basename "$bulletin")"
  done
  echo "try-installed: the demo board ran on the installed program: $(cd "$root/demo" && ls ./*.BBS ./*.ANS | tr '\n' ' ')"
  exit 0
fi

# On the same file system as /usr/bin, for the hard link (the /tmp of
# packaging/root.sh is another).
bin=/var/tmp/hgbell-installed
rm -rf "$bin"
mkdir "$bin"
ln /usr/bin/hgbell "$bin/hgbell"
for helper in make_user_file check_bulletins host_writer libhgbell_gate.so; do
  cp "$build/$helper" "$bin/"
done
passed=0 failed=0 skipped=0 failures=()
for script in "$root"/tests/e2e/*.sh; do
  name=$(basename "$script" .sh)
  [[ "$name" != *_win32 ]] || continue
  # A script that installs the build tree with cmake tests that install, not the package's.
  if grep -q 'cmake --install' "$script"; then
    skipped=$((skipped + 1))
    echo "  skipped $name: it tests cmake --install of a build tree"
    continue
  fi
  set +e
  HGBELL_VERSION=$version timeout 300 bash "$script" "$bin/hgbell" "$root/tests" >"/tmp/$name.log" 2>&1 </dev/null
  status=$?
  set -e
  case "$status" in
    0) passed=$((passed + 1)) ;;
    77) skipped=$((skipped + 1)); echo "  skipped $name: $(grep -m1 '^SKIPPED' "/tmp/$name.log" || true)" ;;
    *) failed=$((failed + 1)) failures+=("$name"); echo "  FAILED $name ($status):"; tail -n 20 "/tmp/$name.log" | sed 's/^/    /' ;;
  esac
done
echo "try-installed on $release: $passed passed, $failed failed, $skipped skipped"
[ "$failed" -eq 0 ] || fail "end-to-end tests failed against the installed program: ${failures[*]}"
