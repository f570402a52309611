#!/usr/bin/env bash
# Builds what a sysop downloads: the Debian packages for amd64, arm64 and
# armhf (in the oldest root: packaging/root.sh) and the Windows zip, each in
# a fresh build folder of its own
# (build-release-<kind>) and checked as `make package`, `make package-arm64`
# and `make package-windows` check theirs; then puts them in release/ with
# SHA256SUMS beside them, which a download is checked against with
#
#   sha256sum -c --ignore-missing SHA256SUMS
#
# The bytes depend on the sources and the last commit's time alone
# (SOURCE_DATE_EPOCH, set from it unless given): the same commit gives the
# same release on any machine and at any path, which
# packaging/check-reproducible.sh proves.
#
#   packaging/release.sh [amd64|arm64|armhf|windows ...]    (all four when none is named)
set -euo pipefail
root=$(realpath "$(dirname "$0")/..")
cd "$root"
# The packages' and the zip's modes are the installed ones whatever the
# caller's umask.
umask 022
fail() { echo "release: FAIL: $*" >&2; exit 1; }
[ $# -gt 0 ] || set -- amd64 arm64 armhf windows

if [ -z "${SOURCE_DATE_EPOCH:-}" ]; then
  SOURCE_DATE_EPOCH=$(git log -1 --format=%ct 2>/dev/null) || fail "no git history here: set SOURCE_DATE_EPOCH"
  export SOURCE_DATE_EPOCH
fi
# What others rebuild is the commit: a release of a changed tree is not it.
if [ -n "$(git status --porcelain --untracked-files=no 2>/dev/null)" ]; then
  echo "release: the tree has uncommitted changes; a build of the last commit will not give these bytes" >&2
fi
version=$(sed -n 's/^project(hgbell VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)
[ -n "$version" ] || fail "no version in CMakeLists.txt"
generator=()
command -v ninja >/dev/null && generator=(-G Ninja)
jobs=${JOBS:-$(nproc)}
out=$root/release
rm -rf "$out"
mkdir "$out"

# A fresh build folder each time: nothing left from an earlier configuration
# reaches the release.
build_in() { # <folder> <target> [cmake options...]
  rm -rf "$1"
  cmake -S . -B "$1" "${generator[@]}" -DCMAKE_BUILD_TYPE=Release -DHGBELL_TESTS=OFF \
    -DHGBELL_WERROR="${WERROR:-OFF}" "${@:3}" >"$1.log" 2>&1 || fail "cmake $1:"$'\n'"$(cat "$1.log")"
  cmake --build "$1" -j "$jobs" --target "$2" >"$1.log" 2>&1 || fail "build $1:"$'\n'"$(cat "$1.log")"
  rm -f "$1.log"
}

for kind in "$@"; do
  build=build-release-$kind
  case "$kind" in
    # The Linux packages in the oldest root, with its compilers, never
    # this machine's (packaging/root.sh fails when it cannot make it).
    amd64 | arm64 | armhf)
      [ "$kind" != amd64 ] || [ "$(dpkg --print-architecture)" = amd64 ] ||
        fail "the amd64 package is built on an amd64 machine"
      WERROR="${WERROR:-OFF}" JOBS=$jobs bash packaging/root.sh run oldest -- \
        bash packaging/package-build.sh --release "$build" "$kind" >"$build.log" 2>&1 ||
        fail "the $kind package in the oldest root:"$'\n'"$(tail -n 40 "$build.log")"
      tail -n 1 "$build.log"
      rm -f "$build.log"
      cp "$build/hgbell_${version}_$kind.deb" "$out/" ;;
    windows)
      build_in "$build" hgbell -DCMAKE_TOOLCHAIN_FILE=cmake/toolchain/mingw-w64-i686.cmake
      bash packaging/check-xp-imports.sh "$build/hgbell.exe"
      # With the amd64 build at hand, the unpacked program's bulletins are
      # compared with the native one's (under wine32, where it is there).
      reference=()
      [ ! -x build-release-amd64/hgbell ] || reference=(build-release-amd64/hgbell)
      bash packaging/package-windows.sh "$build" "${reference[@]}"
      cp "$build/hgbell-$version-windows-x86.zip" "$out/" ;;
    *) fail "no release artefact '$kind' (amd64, arm64, armhf, windows)" ;;
  esac
done

(cd "$out" && export LC_ALL=C && shopt -s nullglob && sha256sum -- *.deb *.zip >SHA256SUMS)
echo "release: $out, commit time $(date -u -d "@$SOURCE_DATE_EPOCH" '+%F %T') UTC:"
sed 's/^/  /' "$out/SHA256SUMS"
