#!/usr/bin/env bash
# Makes the zip a sysop unpacks next to the board, from a Windows build
# (make windows): a folder HGBELL holding hgbell.exe, the manual as text
# with what applies on Windows (HGBELL.TXT), the README written for a
# Windows sysop (README.TXT), text files with CR LF line ends, and the task
# that keeps the watch running (WATCH.XML, UTF-16 as the Task Scheduler
# writes its own). Then checks it as a sysop would meet it: exactly those
# files, the program the build made, texts that a Windows sysop can read
# and that name nothing only the POSIX build has, a manual that reads as
# one, a task that is well formed; and, where wine is installed, that the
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

for tool in zip unzip mandoc col iconv xmllint; do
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
# The manual as plain text, its Windows text (the register windows): no
# overstrikes for bold or underline.
{ echo '.nr windows 1' && cat "$root/docs/hgbell.1"; } | MANWIDTH=80 mandoc -T ascii -O width=78 | col -bx |
  crlf >"$work/HGBELL/HGBELL.TXT"
sed "s/@VERSION@/$version/g" "$root/packaging/windows/README.TXT" | crlf >"$work/HGBELL/README.TXT"
{ printf '\xff\xfe' && crlf <"$root/packaging/windows/WATCH.XML" | iconv -f ASCII -t UTF-16LE; } >"$work/HGBELL/WATCH.XML"
rm -f "$archive"
# The same sources make the same bytes: the entries in one order, each dated
# the last commit (SOURCE_DATE_EPOCH), in UTC, with the same modes whatever
# the umask, and without owners or extra times (-X).
epoch=${SOURCE_DATE_EPOCH:-$(git -C "$root" log -1 --format=%ct 2>/dev/null || date +%s)}
(cd "$work" && chmod -R u=rwX,go=rX HGBELL && find HGBELL -exec touch -h -d "@$epoch" {} + &&
  find HGBELL | LC_ALL=C sort | TZ=UTC zip -q -X "$archive" -@)

# What a sysop unpacks.
listing=$(unzip -Z1 "$archive" | LC_ALL=C sort | tr '\n' ' ')
[ "$listing" = "HGBELL/ HGBELL/HGBELL.TXT HGBELL/README.TXT HGBELL/WATCH.XML HGBELL/hgbell.exe " ] ||
  fail "the zip holds: $listing"
unzip -tq "$archive" >/dev/null || fail "the zip does not test clean"
mkdir "$work/unpacked"
(cd "$work/unpacked" && unzip -q "$archive")
got=$work/unpacked/HGBELL
cmp -s "$got/hgbell.exe" "$exe" || fail "hgbell.exe in the zip is not the built one"
[ "$(head -c 2 "$got/hgbell.exe")" = MZ ] || fail "hgbell.exe is not a Windows program"
for section in NAME SYNOPSIS DESCRIPTION FILES "EXIT STATUS"; do
  grep -qx "$section"$'\r' "$got/HGBELL.TXT" || fail "HGBELL.TXT has no section $section"
done
# Read with type or Notepad, in code page 437: CR LF, 80 columns, ASCII.
for text in HGBELL.TXT README.TXT; do
  file=$got/$text
  LC_ALL=C grep -qv $'\r$' "$file" && fail "$text has a line without CR LF: $(LC_ALL=C grep -nv $'\r$' "$file" | head -n 1)"
  [ "$(tail -c 1 "$file" | od -An -tx1 | tr -d ' ')" = 0a ] || fail "$text does not end its last line"
  LC_ALL=C grep -q $'[^\r -~]' "$file" && fail "$text holds more than ASCII: $(LC_ALL=C grep -n $'[^\r -~]' "$file" | head -n 1)"
  wide=$(tr -d '\r' <"$file" | awk 'length > 80 { print FNR; exit }')
  [ -z "$wide" ] || fail "$text line $wide is wider than 80 columns"
  # What only the POSIX build reads or has.
  for word in HGBELL_DRIVE_ systemd crontab cron /usr/ '#!/bin/sh' SIGTERM SIGHUP 'hgbell(1)' LC_ALL '@VERSION@'; do
    grep -qF -- "$word" "$file" && fail "$text names $word: $(grep -nF -- "$word" "$file" | head -n 1)"
  done
done
for part in 'Task Scheduler' 'schtasks /create' DOSBox RESCAN 'hgbell setup' '--watch' '--show' DISPLAY EVENTS.DAT "$version"; do
  grep -qF -- "$part" "$got/README.TXT" || fail "README.TXT never says $part"
done
# The manual holds only what Windows has: no root, no POSIX file or call.
for word in root sudo /proc /sys 'stat(2)' /etc/ TZ symbolic; do
  grep -qw -- "$word" "$got/HGBELL.TXT" && fail "HGBELL.TXT names $word: $(grep -nw -- "$word" "$got/HGBELL.TXT" | head -n 1)"
done
# One story: README.md, README.TXT and WATCH.XML name one folder for
# hgbell.exe, the zip's own, and one way to start the watch; README.md
# names every file of the zip.
readme=$root/README.md
folders=$(cat "$readme" "$got/README.TXT" | tr -d '\r' | grep -oE '[A-Z]:\\([A-Za-z0-9_]+\\)*HGBELL\b' | sort -u | tr '\n' ' ')
[ "$folders" = 'C:\HGBELL ' ] || fail "README.md and README.TXT name as HgBell's folder: $folders"
schtasks='schtasks /create /tn "HgBell watch" /xml C:\HGBELL\WATCH.XML'
grep -qF -- "$schtasks" "$readme" || fail "README.md does not start the watch with: $schtasks"
grep -qF -- "$schtasks" "$got/README.TXT" || fail "README.TXT does not start the watch with: $schtasks"
for other in Register-ScheduledTask AtStartup 'NT AUTHORITY'; do
  grep -qF -- "$other" "$readme" "$got/README.TXT" && fail "a second way to start the watch: $other"
done
for file in $(unzip -Z1 "$archive" | sed -n 's|^HGBELL/\(..*\)|\1|p'); do
  grep -qF -- "\`$file\`" "$readme" || fail "README.md does not name $file of the zip"
done
# The task: UTF-16 with its byte-order mark, well formed, never stopped for
# running long, started again when it fails, in the folder of the zip.
[ "$(head -c 2 "$got/WATCH.XML" | od -An -tx1 | tr -d ' ')" = fffe ] || fail "WATCH.XML is not UTF-16"
xmllint --noout "$got/WATCH.XML" || fail "WATCH.XML is not well formed"
task=$(iconv -f UTF-16 -t ASCII "$got/WATCH.XML" | tr -d '\r')
for part in '<ExecutionTimeLimit>PT0S</ExecutionTimeLimit>' '<RestartOnFailure>' '<WorkingDirectory>C:\HGBELL</WorkingDirectory>' \
  'hgbell.exe --watch'; do
  grep -qF -- "$part" <<<"$task" || fail "WATCH.XML has no $part"
done

# The unpacked program on the golden board, moved to today, where wine32
# can run it: its bulletins against the native build's.
if [ -x /usr/lib/wine/wine ] && [ -n "$reference" ]; then
  # Wine takes the machine's zone, not TZ: with TZ unset the board's today,
  # the native build's and the Windows one's are one date (a check run in
  # another zone, as the reproducibility check runs it, would otherwise
  # give the board a date the Windows program does not see as today for
  # part of every day).
  unset TZ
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
  # Its log's lines end in CR LF, as type and Notepad show lines.
  LC_ALL=C grep -qv $'\r$' "$work/windows/out.txt" && fail "a line of the log without CR LF: $(cat -A "$work/windows/out.txt")"
  tr -d '\r' <"$work/windows/out.txt" | grep -qx 'Different Callers Today: 12' ||
    fail "not the 12 callers of today: $(cat "$work/windows/out.txt")"
  cmp -s "$work/windows/BULLETIN.BBS" "$work/native/BULLETIN.BBS" || fail "the MONO bulletin differs from the native build's"
  cmp -s "$work/windows/BULLETIN.ANS" "$work/native/BULLETIN.ANS" || fail "the ANSI bulletin differs from the native build's"
  echo "package-windows: the unpacked hgbell.exe wrote the native build's bulletins of today's board under wine32"
else
  echo "package-windows: wine32 or a native build is missing; the unpacked program was not run"
fi
echo "package-windows: ok: $archive ($(stat -c %s "$archive") bytes)"
