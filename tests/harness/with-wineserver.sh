#!/usr/bin/env bash
# with-wineserver.sh PREFIX COMMAND...: runs COMMAND with a wine server kept
# running for the wine prefix PREFIX (made first if it is not there), so
# that the many short wine processes of a test run do not each start one,
# and stops the server and everything wine started when COMMAND ends.
set -euo pipefail
prefix=$(realpath -m "$1")
shift
# 32-bit wine, as the program is 32-bit; its prefix is a 32-bit Windows.
wine=/usr/lib/wine/wine
wineserver=/usr/lib/wine/wineserver32
[ -x "$wine" ] && [ -x "$wineserver" ] || { echo "wine32 is not installed (Debian package wine32:i386)" >&2; exit 1; }
export WINEARCH=win32 WINEPREFIX=$prefix WINEDEBUG=-all

mkdir -p "$prefix"
# Its own descriptors go nowhere: a server that outlived this script must
# not hold a pipe of whoever ran it open.
"$wineserver" -p </dev/null >/dev/null 2>&1
trap '"$wineserver" -k </dev/null >/dev/null 2>&1 || true' EXIT
# wineboot starts wine's system processes (services.exe and the others),
# which then live as long as the server. Started here, they hold nothing but
# /dev/null and the log; started by the first test instead, they would keep
# that test's output pipe open, and ctest would wait for it to the end.
if [ ! -e "$prefix/system.reg" ]; then
  echo "with-wineserver: making the wine prefix $prefix" >&2
  "$wine" wineboot --init </dev/null >"$prefix.log" 2>&1 || { cat "$prefix.log" >&2; exit 1; }
else
  "$wine" wineboot </dev/null >"$prefix.log" 2>&1 || { cat "$prefix.log" >&2; exit 1; }
fi
"$@"
