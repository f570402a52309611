#!/usr/bin/env bash
# Checks that Linux binaries load on the oldest release the packages promise
# (HGBELL_OLDEST, bullseye): every versioned symbol they take from the C
# library (GLIBC_) or the C++ library (GLIBCXX_) must be one that release's
# libraries have. Names each symbol that is newer, with the version it
# needs; the dynamic loader would otherwise say "version `GLIBC_2.35' not
# found" only on the sysop's machine. Reads the ELF tables with readelf,
# whatever the binary's architecture.
#
#   packaging/check-glibc-symbols.sh BINARY...
set -euo pipefail
fail() { echo "check-glibc-symbols: FAIL: $*" >&2; exit 1; }
[ $# -gt 0 ] || { echo "usage: $0 BINARY..." >&2; exit 2; }
command -v readelf >/dev/null || fail "readelf is not installed (Debian package binutils)"

# The newest symbol versions of each release's glibc and libstdc++ (its
# g++'s). Moving the floor (HGBELL_OLDEST) moves these with it.
oldest=${HGBELL_OLDEST:-bullseye}
case "$oldest" in
  bullseye) glibc=2.31 glibcxx=3.4.28 ;;
  bookworm) glibc=2.36 glibcxx=3.4.30 ;;
  trixie) glibc=2.41 glibcxx=3.4.33 ;;
  *) fail "no floor known for HGBELL_OLDEST=$oldest: add its glibc and libstdc++ symbol versions here" ;;
esac

newer() { [ "$1" != "$2" ] && [ "$(printf '%s\n' "$1" "$2" | sort -V | tail -n1)" = "$1" ]; }

status=0
for binary in "$@"; do
  [ -f "$binary" ] || fail "no $binary"
  readelf -W --dyn-syms "$binary" >/dev/null 2>&1 || fail "$binary is not an ELF binary"
  too_new=()
  newest_glibc=none
  # Undefined symbols name the version they need after one @ (two for a
  # version the binary defines itself).
  while read -r symbol library version; do
    if [ "$library" = GLIBC ]; then
      { [ "$newest_glibc" = none ] || newer "$version" "$newest_glibc"; } && newest_glibc=$version
      floor=$glibc
    else
      floor=$glibcxx
    fi
    ! newer "$version" "$floor" || too_new+=("$symbol@${library}_$version")
  done < <(readelf -W --dyn-syms "$binary" |
    sed -n 's/.* \([^ @]*\)@\(GLIBC\|GLIBCXX\)_\([0-9][0-9.]*\)\( (.*)\)\{0,1\}$/\1 \2 \3/p' | LC_ALL=C sort -u)
  if [ "${#too_new[@]}" -gt 0 ]; then
    echo "check-glibc-symbols: FAIL: $binary needs symbols newer than $oldest has (glibc $glibc, libstdc++ GLIBCXX $glibcxx):" >&2
    printf '  %s\n' "${too_new[@]}" >&2
    status=1
  else
    echo "check-glibc-symbols: ok $binary (newest glibc symbol $newest_glibc; $oldest has $glibc)"
  fi
done
exit "$status"
