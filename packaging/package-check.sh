#!/usr/bin/env bash
# Builds the Debian package from a configured and built tree and checks it as
# an installer would meet it: the control fields, exactly the six files with
# their modes (the program, its manual page, the systemd user unit, the
# copyright file, the changelog and lintian's overrides), what the
# maintainer scripts ask of systemd, lintian (where it is installed; always
# in CI), an install and a removal by dpkg in a scratch root, a binary that
# writes both bulletins there for a small board, and a manual page that man
# renders. Leaves the package in the build directory. A cross build's
# (arm64, armhf) programs run under qemu-user.
#
#   packaging/package-check.sh <build-dir>
set -euo pipefail
[ $# -eq 1 ] || { echo "usage: $0 <build-dir>" >&2; exit 2; }
build=$(realpath "$1")
root=$(realpath "$(dirname "$0")/..")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "package-check: FAIL: $*" >&2; exit 1; }

for tool in cpack dpkg-deb dpkg gzip man faketime; do
  command -v "$tool" >/dev/null || fail "$tool is not installed"
done
[ -f "$build/CMakeCache.txt" ] || fail "$build is not a CMake build tree"
[ -x "$build/hgbell" ] || fail "$build/hgbell is not built"
[ -x "$build/make_user_file" ] || fail "$build/make_user_file is not built"

version=$(sed -n 's/^project(hgbell VERSION \([0-9.]*\).*/\1/p' "$(dirname "$0")/../CMakeLists.txt")
# The target's Debian architecture, and how its programs run here.
toolchain=$(sed -n 's|^CMAKE_TOOLCHAIN_FILE:[A-Z]*=.*/||p' "$build/CMakeCache.txt")
case "$toolchain" in
  # Through the target's loader, as the tests run them (cmake/toolchain/linux-cross.cmake).
  aarch64-linux-gnu.cmake)
    arch=arm64
    emulator=(qemu-aarch64 -U LD_PRELOAD /usr/aarch64-linux-gnu/lib/ld-linux-aarch64.so.1
              --library-path /usr/aarch64-linux-gnu/lib) ;;
  arm-linux-gnueabihf.cmake)
    arch=armhf
    emulator=(qemu-arm -U LD_PRELOAD /usr/arm-linux-gnueabihf/lib/ld-linux-armhf.so.3
              --library-path /usr/arm-linux-gnueabihf/lib) ;;
  "") arch=$(dpkg --print-architecture) emulator=() ;;
  *) fail "no package check for a build with $toolchain" ;;
esac
[ "${#emulator[@]}" -eq 0 ] || command -v "${emulator[0]}" >/dev/null || fail "${emulator[0]} is not installed"
target() { "${emulator[@]}" "$@"; }
deb="$build/hgbell_${version}_$arch.deb"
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
[ "$(field Architecture)" = "$arch" ] || fail "Architecture: $(field Architecture)"

# Exactly the six files, owned by root, with an installed program's modes.
dpkg-deb -c "$deb" | awk '$1 !~ /^d/ {print $1, $2, $6}' | LC_ALL=C sort >"$work/contents.txt"
expected=$'-rw-r--r-- root/root ./usr/share/man/man1/hgbell.1.gz\n-rwxr-xr-x root/root ./usr/bin/hgbell'
expected+=$'\n-rw-r--r-- root/root ./usr/share/doc/hgbell/copyright\n-rw-r--r-- root/root ./usr/share/doc/hgbell/changelog.gz'
expected+=$'\n-rw-r--r-- root/root ./usr/lib/systemd/user/hgbell@.service\n-rw-r--r-- root/root ./usr/share/lintian/overrides/hgbell'
expected=$(LC_ALL=C sort <<<"$expected")
[ "$(cat "$work/contents.txt")" = "$expected" ] ||
  fail "package contents:"$'\n'"$(cat "$work/contents.txt")"$'\n'"expected:"$'\n'"$expected"

dpkg-deb -x "$deb" "$work/root"
# The binary loads on the oldest release the package is for: no symbol of
# the C or C++ library newer than that release's.
bash "$root/packaging/check-glibc-symbols.sh" "$work/root/usr/bin/hgbell" >"$work/glibc.log" 2>&1 ||
  fail "$(cat "$work/glibc.log")"
doc=$work/root/usr/share/doc/hgbell
# The changelog's latest entry is this version's: a new version needs its entry.
top=$(gzip -dc "$doc/changelog.gz" | head -n1)
[ "$top" = "hgbell ($version) unstable; urgency=medium" ] || fail "the changelog's latest entry is not $version: $top"
cmp -s "$doc/copyright" "$root/packaging/debian/copyright" || fail "the packaged copyright is not packaging/debian/copyright"

# lintian: no error and no warning (an accepted one is overridden, with its
# reason, in the package). CI installs it (tools/install-deps.sh), so there
# a missing lintian fails the check rather than passing it unseen.
# The overrides are in the form of lintian 2.105 on (Debian 12's); an older
# one (the oldest root's) leaves the judgement to the newest root's, which
# packaging/try-installed.sh asks.
lintian_version=$(lintian --version 2>/dev/null | sed -n 's/^Lintian v\([0-9.]*\).*/\1/p')
if ! command -v lintian >/dev/null && [ "${CI:-}" = true ]; then
  fail "lintian is not installed (tools/install-deps.sh package)"
elif [ -n "$lintian_version" ] && [ "$(printf '%s\n' "$lintian_version" 2.105 | sort -V | head -n1)" != 2.105 ]; then
  lintian_kind="lintian $lintian_version too old to judge (the newest root's does)"
elif command -v lintian >/dev/null; then
  lintian --fail-on error,warning "$deb" >"$work/lintian.log" 2>&1 ||
    fail "lintian:"$'\n'"$(grep -v '^running with root privileges' "$work/lintian.log")"
  lintian_kind="lintian clean"
else
  lintian_kind="no lintian here"
fi
gzip -t "$work/root/usr/share/man/man1/hgbell.1.gz" || fail "hgbell.1.gz is not a gzip file"
cmp -s <(gzip -dc "$work/root/usr/share/man/man1/hgbell.1.gz") "$root/docs/hgbell.1" ||
  fail "the packaged manual page is not docs/hgbell.1"
grep -qx 'ExecStart=/usr/bin/hgbell --watch' "$work/root/usr/lib/systemd/user/hgbell@.service" ||
  fail "the packaged unit does not start /usr/bin/hgbell --watch"
bash "$root/packaging/check-maintainer-scripts.sh" "$deb" || [ $? -eq 77 ] || fail "the maintainer scripts (above)"

# dpkg installs the package into a scratch root of its own (an empty
# database; the libraries it depends on are the host's, so dependencies are
# not looked for there), lists the six files as its own, and removes them
# again. It needs root; otherwise the unpacked tree stands in.
installed="$work/root"
if [ "$(id -u)" -eq 0 ]; then
  scratch="$work/scratch"
  mkdir -p "$scratch/var/lib/dpkg/info" "$scratch/var/lib/dpkg/updates"
  touch "$scratch/var/lib/dpkg/status" "$scratch/var/lib/dpkg/available"
  dpkg_scratch() { dpkg --root="$scratch" --log=/dev/null --force-depends --force-architecture --force-script-chrootless "$@"; }
  dpkg_scratch -i "$deb" >"$work/dpkg.log" 2>&1 || fail "dpkg -i failed:"$'\n'"$(cat "$work/dpkg.log")"
  [ "$(dpkg --root="$scratch" -s hgbell | sed -n 's/^Status: //p')" = "install ok installed" ] ||
    fail "dpkg does not list hgbell as installed"
  listed=$(dpkg --root="$scratch" -L hgbell | while read -r f; do [ ! -f "$scratch$f" ] || echo "$f"; done | LC_ALL=C sort)
  [ "$listed" = $'/usr/bin/hgbell\n/usr/lib/systemd/user/hgbell@.service\n/usr/share/doc/hgbell/changelog.gz\n/usr/share/doc/hgbell/copyright\n/usr/share/lintian/overrides/hgbell\n/usr/share/man/man1/hgbell.1.gz' ] ||
    fail "dpkg -L: $(dpkg --root="$scratch" -L hgbell)"
  cmp -s "$scratch/usr/bin/hgbell" "$work/root/usr/bin/hgbell" || fail "dpkg installed another binary"
  installed="$scratch"
  install_kind="dpkg --root"
else
  install_kind="dpkg-deb -x (not root: no dpkg --root install)"
fi

# The installed binary on a small board: a generated user file of 30 users,
# a quarter of them calling on a fixed day, and the clock pinned to that day.
# Plain mode, since the output is a file.
board="$work/board"
mkdir -p "$board/bbs" "$board/display"
target "$build/make_user_file" --records 30 --today-share 0.25 --date 11/14/26 --seed 7 --sysop "Sys Op" \
  --output "$board/bbs/USERS.DAT" >"$work/generator.log" 2>&1 ||
  fail "make_user_file failed: $(cat "$work/generator.log")"
callers=$(sed -n 's/.* \([0-9]*\) calling on 11\/14\/26.*/\1/p' "$work/generator.log")
[ -n "$callers" ] && [ "$callers" -gt 0 ] || fail "no callers today in the fixture: $(cat "$work/generator.log")"
cfg_line() { printf '"%s"\r\n' "$1"; }
{
  cfg_line "Package Check BBS"
  cfg_line "Sys Op"
  cfg_line "Sys Op"
  cfg_line "Sys Op"
  cfg_line "Sys Op"
  cfg_line "$board/bbs/USERS.DAT"
  cfg_line "$board/display/BULLET8.BBS"
  cfg_line "$board/display/BULLET8.ANS"
  cfg_line "R"
  cfg_line "Y"
} >"$board/hgbell.cfg"
# faketime's library preloaded straight: the faketime command's semaphore,
# named by its process ID, can be one a killed run left behind.
faketime_lib=$(ls /usr/lib/"$(uname -m)"-*/faketime/libfaketime.so.1 2>/dev/null | head -n1)
[ -n "$faketime_lib" ] || fail "no libfaketime.so.1 (Debian package libfaketime)"
set +e
(cd "$board" && TZ=UTC ASAN_OPTIONS=verify_asan_link_order=0 timeout 20 \
   env "LD_PRELOAD=$faketime_lib" 'FAKETIME=@2026-11-14 18:00:00' "${emulator[@]}" "$installed/usr/bin/hgbell" \
   >"$work/out.txt" 2>"$work/err.txt" </dev/null)
status=$?
set -e
[ "$status" -eq 0 ] || fail "the installed binary exited $status:"$'\n'"$(cat "$work/out.txt" "$work/err.txt")"
[ ! -s "$work/err.txt" ] || fail "standard error: $(cat "$work/err.txt")"
[ "$(head -n1 "$work/out.txt")" = "hgbell $version, run of 2026-11-14 18:00:00" ] ||
  fail "no line with the run's date and time first: $(head -n1 "$work/out.txt")"
[ "$(sed -n 2p "$work/out.txt")" = "HarrowgateBellwether  (v $version)" ] ||
  fail "no banner line: $(sed -n 2p "$work/out.txt")"
if grep -q $'\x1b' "$work/out.txt"; then fail "escape sequences in plain mode"; fi
for bulletin in BULLET8.BBS BULLET8.ANS; do
  file="$board/display/$bulletin"
  [ -f "$file" ] || fail "no $bulletin written"
  [ "$(tail -c 9 "$file" | od -An -c | tr -s ' ')" = ' @ P A U S E @ \r \n' ] ||
    fail "$bulletin does not end with @PAUSE@ CR LF: $(tail -c 16 "$file" | od -An -c)"
  grep -qa "DIFFERENT CALLERS TODAY:"$'\x1b'"\?\(\[1;31m\)\? $callers " "$file" ||
    fail "$bulletin does not count $callers different callers"
done
leftover=$(cd "$board" && ls hgbw*.dat 2>/dev/null || true)
[ -z "$leftover" ] || fail "work files left behind: $leftover"

if [ "$installed" = "$work/scratch" ]; then
  dpkg_scratch -r hgbell >"$work/dpkg.log" 2>&1 || fail "dpkg -r failed:"$'\n'"$(cat "$work/dpkg.log")"
  [ ! -e "$scratch/usr/bin/hgbell" ] && [ ! -e "$scratch/usr/share/man/man1/hgbell.1.gz" ] &&
    [ ! -e "$scratch/usr/share/doc/hgbell" ] ||
    fail "dpkg -r left the files in place"
fi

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

echo "package-check: ok $(basename "$deb") ($(field Depends)); $lintian_kind; installed by $install_kind; $callers callers listed"
