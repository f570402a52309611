#!/usr/bin/env bash
# Installs the Debian packages a make target needs, when any is missing:
# as root with apt-get, otherwise through sudo when it is there; otherwise
# it prints the one apt-get line to run and stops.
#
#   bash tools/install-deps.sh build|test|windows|arm
#
# `make demo`, `make test` and .ci/run call it, so a fresh Debian machine
# with only make and a compiler needs no other step.
set -euo pipefail

build=(g++ cmake ninja-build make libgtest-dev libgmock-dev)
case "${1:-}" in
  build) wanted=("${build[@]}") ;;
  test)
    wanted=("${build[@]}" libbenchmark-dev tmux faketime groff mandoc dpkg-dev file
            man-db clang-14 clang-format clang-tidy-14 libclang-rt-14-dev strace util-linux tzdata) ;;
  # The Windows build and its tests under wine, and the zip for sysops.
  # 32-bit wine (for the 32-bit hgbell.exe) needs the i386 architecture.
  windows)
    foreign=i386
    wanted=("${build[@]}" mingw-w64 g++-mingw-w64-i686 wine wine32:i386 tmux faketime mandoc bsdextrautils zip unzip) ;;
  # Linux on ARM: the cross compilers, and qemu-user to run what they build.
  arm)
    wanted=("${build[@]}" g++-aarch64-linux-gnu g++-arm-linux-gnueabihf qemu-user tmux faketime dpkg-dev file
            mandoc) ;;
  *)
    echo "usage: bash tools/install-deps.sh build|test|windows|arm" >&2
    exit 2 ;;
esac

foreign=${foreign:-}
if [ -n "$foreign" ] && ! dpkg --print-foreign-architectures | grep -qx "$foreign"; then
  missing_architecture=1
fi
missing=()
for package in "${wanted[@]}"; do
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
"${as_root[@]}" apt-get update -qq
"${as_root[@]}" apt-get install -y -qq "${missing[@]}"
