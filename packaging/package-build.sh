#!/usr/bin/env bash
# Builds one Linux package (amd64, arm64 or armhf) and checks it
# (packaging/package-check.sh), inside the oldest root, so that it needs no
# newer C library than that release's: run by `make package`, `make
# package-arm64`, `make package-armhf` and packaging/release.sh through
# packaging/root.sh. Refuses to run anywhere else: a release is never built
# with this machine's own compilers.
#
#   packaging/package-build.sh [--release] [--test] [--copy FILE] <build-dir> amd64|arm64|armhf
#
# --release starts from an empty build folder and leaves the tests out (the
# release's way: nothing of an earlier configuration reaches it), --test builds the whole suite
# and runs it (ctest) before the package is made, --copy copies the checked
# package to FILE. The folder is locked meanwhile, so that steps run side by
# side take turns.
set -euo pipefail
fail() { echo "package-build: FAIL: $*" >&2; exit 1; }
fresh= test= copy= tests=ON
while [ $# -gt 0 ]; do
  case "$1" in
    --release) fresh=1 tests=OFF; shift ;;
    --test) test=1; shift ;;
    --copy) copy=$2; shift 2 ;;
    *) break ;;
  esac
done
[ $# -eq 2 ] || { echo "usage: $0 [--release] [--test] [--copy FILE] <build-dir> amd64|arm64|armhf" >&2; exit 2; }
build=$1 arch=$2
oldest=${HGBELL_OLDEST:-bullseye}
codename=$(. /etc/os-release && echo "${VERSION_CODENAME:-}")
[ "$codename" = "$oldest" ] ||
  fail "this is ${codename:-not Debian}, not $oldest: the packages are built in the $oldest root (make package, make release)"

case "$arch" in
  amd64) toolchain=() ;;
  arm64) toolchain=(-DCMAKE_TOOLCHAIN_FILE=cmake/toolchain/aarch64-linux-gnu.cmake) ;;
  armhf) toolchain=(-DCMAKE_TOOLCHAIN_FILE=cmake/toolchain/arm-linux-gnueabihf.cmake) ;;
  *) fail "no Linux package for '$arch' (amd64, arm64, armhf)" ;;
esac

mkdir -p "$(dirname "$build")"
exec 9>"$build.lock"
flock 9
[ -z "$fresh" ] || rm -rf "$build"
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DHGBELL_WERROR="${WERROR:-OFF}" -DHGBELL_TESTS=$tests \
  "${toolchain[@]}"
cmake --build "$build" -j "${JOBS:-$(nproc)}"
if [ -n "$test" ]; then
  (cd "$build" && ctest --output-on-failure -j "${JOBS:-$(nproc)}")
fi
bash packaging/package-check.sh "$build"
if [ -n "$copy" ]; then
  version=$(sed -n 's/^project(hgbell VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)
  cp "$build/hgbell_${version}_$arch.deb" "$copy"
fi
