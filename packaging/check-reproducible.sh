#!/usr/bin/env bash
# Checks that the same commit makes the same release bytes wherever it is
# built: clones HEAD twice, into folders whose paths differ in depth and
# length, with different umasks and time zones; builds the amd64 Debian
# package and the Windows zip in each (packaging/release.sh amd64 windows)
# and fails unless the two SHA256SUMS are the same. Prints both. On a
# difference, diffoscope (Debian package diffoscope) on the two files shows
# where.
#
#   packaging/check-reproducible.sh
set -euo pipefail
root=$(realpath "$(dirname "$0")/..")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "check-reproducible: FAIL: $*" >&2; exit 1; }

command -v git >/dev/null || fail "git is not installed"
commit=$(git -C "$root" rev-parse HEAD)
if [ -n "$(git -C "$root" status --porcelain --untracked-files=no)" ]; then
  echo "check-reproducible: uncommitted changes are left out; this checks $commit"
fi
# Only the commit is shared: each clone has its own path, file times, umask
# and time zone.
clones=("$work/one" "$work/a-second-clone/somewhat/deeper")
masks=(022 077)
zones=(UTC America/St_Johns)
for i in 0 1; do
  clone=${clones[$i]}
  (umask "${masks[$i]}" && git clone -q --no-checkout "$root" "$clone" && git -C "$clone" checkout -q --detach "$commit" &&
    cd "$clone" && TZ=${zones[$i]} env -u SOURCE_DATE_EPOCH bash packaging/release.sh amd64 windows) >"$work/build-$i.log" 2>&1 ||
    fail "the release build in $clone failed:"$'\n'"$(tail -n 40 "$work/build-$i.log")"
done

sums=("${clones[0]}/release/SHA256SUMS" "${clones[1]}/release/SHA256SUMS")
for i in 0 1; do
  echo "check-reproducible: ${clones[$i]}"
  sed 's/^/  /' "${sums[$i]}"
done
[ "$(wc -l <"${sums[0]}")" -eq 2 ] || fail "not the two artefacts: $(cat "${sums[0]}")"
if ! cmp -s "${sums[0]}" "${sums[1]}"; then
  while read -r _ name; do
    cmp -s "${clones[0]}/release/$name" "${clones[1]}/release/$name" ||
      echo "check-reproducible: $name differs (diffoscope ${clones[0]}/release/$name ${clones[1]}/release/$name)" >&2
  done <"${sums[0]}"
  trap - EXIT
  fail "two builds of $commit differ (both kept in $work)"
fi
echo "check-reproducible: ok: two clones of $commit at two paths made the same bytes"
