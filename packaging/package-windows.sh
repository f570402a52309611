#!/usr/bin/env bash
# Makes the zip a sysop unpacks next to the board, from a Windows build
# (make windows): a folder HGBELL holding hgbell.exe, the manual as text
# (HGBELL.TXT) and the README, text files with CR LF line ends. Then checks
# it as a sysop would meet it: exactly those files, the program the build
# made, a manual that reads as one; and, where wine is installed, that the
# unpacked hgbell.exe writes the same bulletins as the native build given
# (faketime cannot pin 32-bit wine's clock: both run on the golden board
# moved to today's date).
#
#   packaging/package-windows.sh <windows-build-dir> [<native hgbell>]
set -euo pipefail
[ $# -eq 1 ] || [ $# -eq 2 ] || { echo "usage: $0 <windows-build-dir> [<native hgbell>]" >&2; exit 2; }
build=$(realpath "$1")
reference=${2:+$(realpath "$2")}
root=$(realpath "$(dirname "$0")/..")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "package-windows: FAIL: $*" >&2; exit 1; }

for tool in zip unzip mandoc col; do
  command -v "$tool" >/dev/null || fail "$tool is not installed"
done
exe=$build/hgbell.exe
[ -f "$exe" ] || fail "$exe is not built (make windows)"
version=$(sed -n 's/^project(hgbell VERSION \([0-9.]*\).*/\1/p' "$root/CMakeLists.txt")
[ -n "$version" ] || fail "no version in CMakeLists.txt"
archive=$build/hgbell-$version-windows-x86.zip

crlf() { sed 's/\r$//; s/$/\r/'; }
mkdir "$work/HGBELL"
cp "$exe" "$work/HGBELL/hgbell.exe"
# The manual as plain text: no overstrikes for bold or underline.
MANWIDTH=80 mandoc -T ascii -O width=78 "$root/docs/hgbell.1" | col -bx | crlf >"$work/HGBELL/HGBELL.TXT"
crlf <"$root/README.md" >"$work/HGBELL/README.md"
rm -f "$archive"
# The same sources make the same bytes: the entries in one order, each dated
# the last commit (SOURCE_DATE_EPOCH), in UTC, with the same modes whatever
# the umask, and without owners or extra times (-X).
epoch=${SOURCE_DATE_EPOCH:-$(git -C "$root" log -1 --format=%ct 2>/dev/null || date +%s)}
(cd "$work" && chmod -R u=rwX,go=rX HGBELL && find HGBELL -exec touch -h -d "@$epoch" {} + &&
  find HGBELL | LC_ALL=C sort | TZ=UTC zip -q -X "$archive" -@)

# What a sysop unpacks.
listing=$(unzip -Z1 "$archive" | LC_ALL=C sort | tr '\n' ' ')
[ "$listing" = "HGBELL/ HGBELL/HGBELL.TXT HGBELL/README.md HGBELL/hgbell.exe " ] || fail "the zip holds: $listing"
unzip -tq "$archive" >/dev/null || fail "the zip does not test clean"
mkdir "$work/unpacked"
(cd "$work/unpacked" && unzip -q "$archive")
got=$work/unpacked/HGBELL
cmp -s "$got/hgbell.exe" "$exe" || fail "hgbell.exe in the zip is not the built one"
[ "$(head -c 2 "$got/hgbell.exe")" = MZ ] || fail "hgbell.exe is not a Windows program"
for section in NAME SYNOPSIS DESCRIPTION FILES "EXIT STATUS"; do
  grep -qx "$section"$'\r' "$got/HGBELL.TXT" || fail "HGBELL.TXT has no section $section"
done
grep -q $'[^\r]$' "$got/HGBELL.TXT" && fail "HGBELL.TXT has a line without CR LF"
grep -q '^## On Windows'$'\r' "$got/README.md" || fail "the README has no section On Windows"

# The unpacked program on the golden board, moved to today, where wine32
# can run it: its bulletins against the native build's.
if [ -x /usr/lib/wine/wine ] && [ -n "$reference" ]; then
  board=$root/tests/e2e/fixtures/board
  today=$(date +%F)
  for who in native windows; do
    mkdir "$work/$who"
    LC_ALL=C sed "s|03/14/25|$(date +%m/%d/%y)|g" "$board/USERS.DAT" >"$work/$who/USERS.DAT"
    cp "$board/alias-all.cfg" "$work/$who/hgbell.cfg"
  done
  (cd "$work/native" && "$reference" </dev/null >out.txt 2>err.txt) || fail "the native build failed: $(cat "$work/native/err.txt")"
  (cd "$work/windows" &&
    bash "$root/tests/harness/with-wineserver.sh" "$build/wine-prefix" \
      timeout 120 /usr/lib/wine/wine "$got/hgbell.exe" </dev/null >out.txt 2>err.txt) ||
    fail "hgbell.exe from the zip failed: $(cat "$work/windows/err.txt")"
  [ "$(date +%F)" = "$today" ] || fail "the date changed during the check: run it again"
  grep -qx 'Different Callers Today: 12' "$work/windows/out.txt" || fail "not the 12 callers of today: $(cat "$work/windows/out.txt")"
  cmp -s "$work/windows/BULLETIN.BBS" "$work/native/BULLETIN.BBS" || fail "the MONO bulletin differs from the native build's"
  cmp -s "$work/windows/BULLETIN.ANS" "$work/native/BULLETIN.ANS" || fail "the ANSI bulletin differs from the native build's"
  echo "package-windows: the unpacked hgbell.exe wrote the native build's bulletins of today's board under wine32"
else
  echo "package-windows: wine32 or a native build is missing; the unpacked program was not run"
fi
echo "package-windows: ok: $archive ($(stat -c %s "$archive") bytes)"
