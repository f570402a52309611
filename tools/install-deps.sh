#!/usr/bin/env bash
# Installs the Debian packages that make targets need, when any is missing:
# as root with apt-get, otherwise through sudo when it is there; otherwise
# it prints the one apt-get line to run and stops. With everything there it
# only asks dpkg, needs no root and changes nothing.
#
#   bash tools/install-deps.sh build|package|test|windows|arm|root|fuzz|docs|release ...
#
# Every make target that builds calls it first, and so does .ci/run, so a
# fresh Debian machine with only make needs no other step.
set -euo pipefail

# ccache: every build, native and cross, compiles through it where it is
# there (CMakeLists.txt), so a second build of the same sources is quick.
build=(g++ cmake ninja-build make libgtest-dev libgmock-dev ccache)
# The Debian package and its check (packaging/package-check.sh).
package=("${build[@]}" dpkg-dev file binutils man-db mandoc faketime lintian)
# The Windows build, its tests under wine, and the zip for sysops. 32-bit
# wine (for the 32-bit hgbell.exe) needs the i386 architecture; the i686
# cross compiler builds the 32-bit preload that pins wine's clock (not
# gcc-multilib, which Debian will not install beside the ARM compilers).
windows=("${build[@]}" mingw-w64 g++-mingw-w64-i686 wine wine32:i386 tmux faketime gcc-i686-linux-gnu mandoc
         bsdextrautils zip unzip libxml2-utils)
# Linux on ARM: the cross compilers, qemu-user to run what they build, and
# the packages' check.
arm=("${package[@]}" g++-aarch64-linux-gnu g++-arm-linux-gnueabihf qemu-user tmux)
# The Debian roots the Linux packages are built and tried in
# (packaging/root.sh): debootstrap, and unshare and flock.
root=(debootstrap util-linux binutils g++ dpkg)

[ $# -gt 0 ] || set -- usage
wanted=()
foreign=
for group in "$@"; do
  case "$group" in
    build) wanted+=("${build[@]}") ;;
    package) wanted+=("${package[@]}") ;;
    test)
      # mingw's headers for tidy's look at the Win32 files.
      wanted+=("${package[@]}" libbenchmark-dev tmux groff clang-14 clang-format clang-tidy-14 libclang-rt-14-dev
               strace util-linux cmark-gfm systemd tzdata g++-mingw-w64-i686) ;;
    windows) wanted+=("${windows[@]}") foreign=i386 ;;
    arm) wanted+=("${arm[@]}") ;;
    root) wanted+=("${root[@]}") ;;
    fuzz) wanted+=("${build[@]}" clang-14 libclang-rt-14-dev) ;;
    docs) wanted+=("${build[@]}" ansilove tmux faketime perl) ;;
    # All four artefacts from clean clones, each checked, and their sums.
    release) wanted+=("${package[@]}" "${windows[@]}" "${arm[@]}" git coreutils) foreign=i386 ;;
    *)
      echo "usage: bash tools/install-deps.sh build|package|test|windows|arm|root|fuzz|docs|release ..." >&2
      exit 2 ;;
  esac
done

if [ -n "$foreign" ] && ! dpkg --print-foreign-architectures | grep -qx "$foreign"; then
  missing_architecture=1
fi
missing=()
for package in $(printf '%s\n' "${wanted[@]}" | sort -u); do
  dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed' || missing+=("$package")
done
[ "${#missing[@]}" -eq 0 ] && [ -z "${missing_architecture:-}" ] && exit 0

echo "installing: ${missing[*]}"
if [ "$(id -u)" -eq 0 ]; then
  as_root=()
elif command -v sudo >/dev/null && sudo -n true 2>/dev/null; then
  as_root=(sudo)
else
  echo "These Debian packages are missing. Install them, then run make again:" >&2
  [ -z "${missing_architecture:-}" ] || echo "  sudo dpkg --add-architecture $foreign" >&2
  echo "  sudo apt-get install -y ${missing[*]}" >&2
  exit 1
fi
export DEBIAN_FRONTEND=noninteractive
[ -z "${missing_architecture:-}" ] || "${as_root[@]}" dpkg --add-architecture "$foreign"
# Waits for another apt or dpkg (a boot's unattended upgrades) to finish.
"${as_root[@]}" apt-get -o DPkg::Lock::Timeout=600 update -qq
"${as_root[@]}" apt-get -o DPkg::Lock::Timeout=600 install -y -qq "${missing[@]}"
