#!/usr/bin/env bash
# The glibc symbol check (packaging/check-glibc-symbols.sh) against a small
# program that takes std::random_device from the static C++ library, as
# hgbell does: built with this machine's g++ it needs arc4random@GLIBC_2.36
# and __libc_start_main@GLIBC_2.34, and the check must fail naming both;
# built in the oldest root it must pass, and so must the given binaries (the
# root's build of hgbell). Runs on this machine, as root (make test-oldest).
#
#   packaging/check-glibc-symbols-test.sh [BINARY...]
set -euo pipefail
root=$(realpath "$(dirname "$0")/..")
cd "$root"
fail() { echo "check-glibc-symbols-test: FAIL: $*" >&2; exit 1; }
command -v g++ >/dev/null || fail "g++ is not installed"
work=$(mktemp -d "$root/.glibc-test.XXXXXX")
trap 'rm -rf "$work"' EXIT
cat >"$work/fixture.cc" <<'EOF'
#include <cstdio>
#include <random>
int main() {
  std::random_device device;
  std::printf("%u\n", device());
}
EOF
build() { "$1" -std=c++17 -O2 -static-libstdc++ -static-libgcc -o "$2" "$work/fixture.cc"; }

build g++ "$work/here"
"$work/here" >/dev/null || fail "the fixture built here does not run"
machine_glibc=$(ldd --version | sed -n '1s/.* \([0-9][0-9.]*\)$/\1/p')
if [ "$(printf '%s\n' "$machine_glibc" 2.36 | sort -V | head -n1)" != 2.36 ]; then
  echo "check-glibc-symbols-test: SKIPPED: this machine's glibc is $machine_glibc, older than the 2.36 the case needs"
  exit 77
fi
set +e
bash packaging/check-glibc-symbols.sh "$work/here" >"$work/here.log" 2>&1
status=$?
set -e
[ "$status" -eq 1 ] || fail "a binary built on glibc $machine_glibc passed (status $status):"$'\n'"$(cat "$work/here.log")"
for symbol in arc4random@GLIBC_2.36 __libc_start_main@GLIBC_2.34; do
  grep -qx "  $symbol" "$work/here.log" || fail "the check does not name $symbol:"$'\n'"$(cat "$work/here.log")"
done
echo "check-glibc-symbols-test: built on glibc $machine_glibc: fails, naming $(grep -c '^  ' "$work/here.log") symbols"

bash packaging/root.sh run oldest -- sh -c "$(declare -f build); work=$work; build g++ $work/oldest"
"$work/oldest" >/dev/null || fail "the fixture built in the oldest root does not run here"
bash packaging/check-glibc-symbols.sh "$work/oldest" "$@" || fail "a binary of the oldest root failed the check (above)"
echo "check-glibc-symbols-test: ok"
