#!/usr/bin/env bash
# Builds the Debian package from a configured and built tree and checks it as
# an installer would meet it: the control fields, exactly the two files with
# their modes, a binary that runs from the unpacked root, and a manual page
# that man renders. Leaves the package in the build directory.
#
#   tools/package-check.sh <build-dir>
set -euo pipefail
[ $# -eq 1 ] || { echo "usage: $0 <build-dir>" >&2; exit 2; }
build=$(realpath "$1")
root=$(realpath "$(dirname "$0")/..")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "package-check: FAIL: $*" >&2; exit 1; }

for tool in cpack dpkg-deb dpkg gzip man; do
  command -v "$tool" >/dev/null || fail "$tool is not installed"
done
[ -f "$build/CMakeCache.txt" ] || fail "$build is not a CMake build tree"
[ -x "$build/hgbell" ] || fail "$build/hgbell is not built"

version=2.3
deb="$build/hgbell_${version}_$(dpkg --print-architecture).deb"
rm -f "$deb"
(cd "$build" && cpack -G DEB) >"$work/cpack.log" 2>&1 || fail "cpack failed:"$'\n'"$(cat "$work/cpack.log")"
[ -f "$deb" ] || fail "cpack made no $(basename "$deb"):"$'\n'"$(cat "$work/cpack.log")"

# Control fields.
field() { dpkg-deb -f "$deb" "$1"; }
[ "$(field Package)" = hgbell ] || fail "Package: $(field Package)"
[ "$(field Version)" = "$version" ] || fail "Version: $(field Version)"
[ "$(field Section)" = utils ] || fail "Section: $(field Section)"
[[ "$(field Maintainer)" =~ ^[^\<]+\ \<[^\>@]+@[^\>]+\>$ ]] || fail "Maintainer is not 'name <address>': $(field Maintainer)"
[[ "$(field Depends)" == *libc6* ]] || fail "Depends lacks libc6: $(field Depends)"
[ -n "$(field Description | sed -n 2p)" ] || fail "no extended description"

# Exactly the two files, owned by root, with an installed program's modes.
dpkg-deb -c "$deb" | awk '$1 !~ /^d/ {print $1, $2, $6}' | LC_ALL=C sort >"$work/contents.txt"
expected=$'-rw-r--r-- root/root ./usr/share/man/man1/hgbell.1.gz\n-rwxr-xr-x root/root ./usr/bin/hgbell'
expected=$(LC_ALL=C sort <<<"$expected")
[ "$(cat "$work/contents.txt")" = "$expected" ] ||
  fail "package contents:"$'\n'"$(cat "$work/contents.txt")"$'\n'"expected:"$'\n'"$expected"

dpkg-deb -x "$deb" "$work/root"
gzip -t "$work/root/usr/share/man/man1/hgbell.1.gz" || fail "hgbell.1.gz is not a gzip file"
cmp -s <(gzip -dc "$work/root/usr/share/man/man1/hgbell.1.gz") "$root/docs/hgbell.1" ||
  fail "the packaged manual page is not docs/hgbell.1"

# The unpacked binary on a small board: a configuration whose user file does
# not exist yet, in a directory that does. Plain mode, since the output is a
# file. Until the whole run is in place it may end on the error screen; it
# must never crash or hang.
board="$work/board"
mkdir -p "$board/bbs"
cfg_line() { printf '"%s"\r\n' "$1"; }
{
  cfg_line "Package Check BBS"
  cfg_line "Sys Op"
  cfg_line "Sys Op"
  cfg_line "Sys Op"
  cfg_line "Sys Op"
  cfg_line "$board/bbs/USERS.DAT"
  cfg_line "$board/bbs/bullet.bbs"
  cfg_line "$board/bbs/bullet.ans"
  cfg_line "R"
  cfg_line "Y"
} >"$board/hgbell.cfg"
set +e
(cd "$board" && ASAN_OPTIONS=verify_asan_link_order=0 timeout 20 "$work/root/usr/bin/hgbell" \
   >"$work/out.txt" 2>"$work/err.txt" </dev/null)
status=$?
set -e
case "$status" in
  0) ;;
  1) grep -q 'ERROR: Please check HGBELL.CFG file for errors.' "$work/out.txt" ||
       fail "status 1 without the error screen"
     [ "$(wc -l <"$work/err.txt")" -eq 1 ] && grep -q '^hgbell: ' "$work/err.txt" ||
       fail "status 1 without one cause line on standard error: $(cat "$work/err.txt")" ;;
  *) fail "the packaged binary exited $status (crash or hang): $(cat "$work/err.txt")" ;;
esac
[ "$(head -n1 "$work/out.txt")" = "HarrowgateBellwether  (v $version)" ] ||
  fail "no banner line: $(head -n1 "$work/out.txt")"
if grep -q $'\x1b' "$work/out.txt"; then fail "escape sequences in plain mode"; fi

# The packaged page, compressed as it is, renders through man without a word on
# standard error, and reads as hgbell's page.
MANWIDTH=80 man -l "$work/root/usr/share/man/man1/hgbell.1.gz" >"$work/man.txt" 2>"$work/man.err" </dev/null ||
  fail "man -l failed: $(cat "$work/man.err")"
[ ! -s "$work/man.err" ] || fail "man -l complained:"$'\n'"$(cat "$work/man.err")"
grep -q 'hgbell setup' "$work/man.txt" || fail "the rendered page lacks the synopsis"
if command -v mandoc >/dev/null; then
  out=$(mandoc -T lint "$work/root/usr/share/man/man1/hgbell.1.gz" 2>&1) || true
  [ -z "$out" ] || fail "mandoc -T lint:"$'\n'"$out"
fi

echo "package-check: ok $(basename "$deb") ($(field Depends)); run status $status"
