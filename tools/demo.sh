#!/usr/bin/env bash
# Runs hgbell on a small made-up board in demo/ and shows what it wrote.
#
#   bash tools/demo.sh build/hgbell
#
# demo/ (git-ignored) is made afresh each time: a USERS.DAT of 40 users, a
# dozen of them calling today by this machine's date, the SysOp in record 1,
# one alias with a double quote and one location with a CP437 letter; and a
# hgbell.cfg that lists callers by alias and keeps the SysOp rows.
set -euo pipefail

if [[ $# -ne 1 ]]; then
  echo "usage: bash tools/demo.sh <path-to-hgbell>" >&2
  exit 2
fi

# Byte-wise everywhere: the user file and the bulletins are CP437, not UTF-8.
export LC_ALL=C

hgbell=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
generator=$(dirname "$hgbell")/make_user_file
repo=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
demo=$repo/demo

for program in "$hgbell" "$generator"; do
  if [[ ! -x $program ]]; then
    echo "demo: $program is missing; build first (make)" >&2
    exit 1
  fi
done

board="Harrowgate Nights BBS"
sysop="Rowan Harrowgate"
today=$(date +%m/%d/%y)

rm -rf "$demo"
mkdir "$demo"
cd "$demo"

"$generator" --records 40 --today-share 0.3 --new-share 0.25 --date "$today" --seed 1987 \
  --sysop "$sysop" --quirks --output USERS.DAT

# The text of a NUL-terminated field of a 256-byte user record.
field() {
  local record=$1 offset=$2 width=$3
  dd if=USERS.DAT bs=1 skip=$(((record - 1) * 256 + offset)) count="$width" status=none | tr '\0' '\n' | head -n 1
}

# The SysOp's alias is whatever the generator gave record 1; the user in
# record 2 stands in as Co-SysOp. A quoted-item line cannot carry a double
# quote, so an alias with one falls back to the real name.
sysop_alias=$(field 1 200 31)
cosysop=$(field 2 0 31)
cosysop_alias=$(field 2 200 31)
if [[ $cosysop_alias == *'"'* ]]; then cosysop_alias=$cosysop; fi

{
  for line in "$board" "$sysop" "$sysop_alias" "$cosysop" "$cosysop_alias" \
    USERS.DAT BULLET8.BBS BULLET8.ANS A Y; do
    printf '"%s"\r\n' "$line"
  done
} >hgbell.cfg

echo "demo: $demo/USERS.DAT and hgbell.cfg written (today is $today); running hgbell..."
echo

status=0
"$hgbell" || status=$?

echo
if [[ $status -ne 0 ]]; then
  echo "demo: hgbell ended with exit status $status."
else
  echo "demo: hgbell ended with exit status 0."
fi

missing=0
for bulletin in BULLET8.BBS BULLET8.ANS; do
  [[ -f $bulletin ]] || missing=1
done
if [[ $missing -ne 0 ]]; then
  echo "demo: hgbell wrote no bulletins (BULLET8.BBS, BULLET8.ANS) in $demo; nothing to show."
  exit 1
fi

# The bulletins are CP437 with CR LF lines; converted for this terminal they
# show as the host would show them, the ANSI one in colour. The host's
# @...@ macros are left as they are: only the host expands them.
echo
echo "===== MONO bulletin: $demo/BULLET8.BBS ====="
iconv -f CP437 -t UTF-8 BULLET8.BBS
echo
echo "===== ANSI bulletin: $demo/BULLET8.ANS ====="
iconv -f CP437 -t UTF-8 BULLET8.ANS
printf '\033[0m\n'
echo
echo "demo: bulletins written:"
echo "  $demo/BULLET8.BBS"
echo "  $demo/BULLET8.ANS"
exit "$status"
