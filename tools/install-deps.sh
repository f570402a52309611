#!/usr/bin/env bash
# Installs the Debian packages a make target needs, when any is missing:
# as root with apt-get, otherwise through sudo when it is there; otherwise
# it prints the one apt-get line to run and stops.
#
#   bash tools/install-deps.sh build|test|windows
#
# `make demo`, `make test` and .ci/run call it, so a fresh Debian machine
# with only make and a compiler needs no other step.
set -euo pipefail

build=(g++ cmake ninja-build make libgtest-dev libgmock-dev)
case "${1:-}" in
  build) wanted=("${build[@]}") ;;
  test)
    wanted=("${build[@]}" libbenchmark-dev tmux faketime groff mandoc dpkg-dev file
            man-db clang-14 clang-format libclang-rt-14-dev strace util-linux) ;;
  # The Windows build and its tests under wine, and the zip for sysops.
  windows)
    wanted=("${build[@]}" mingw-w64 wine64 tmux faketime mandoc bsdextrautils zip unzip) ;;
  *)
    echo "usage: bash tools/install-deps.sh build|test|windows" >&2
    exit 2 ;;
esac

missing=()
for package in "${wanted[@]}"; do
  dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed' || missing+=("$package")
done
[ "${#missing[@]}" -eq 0 ] && exit 0

echo "installing: ${missing[*]}"
if [ "$(id -u)" -eq 0 ]; then
  as_root=()
elif command -v sudo >/dev/null && sudo -n true 2>/dev/null; then
  as_root=(sudo)
else
  echo "These Debian packages are missing. Install them, then run make again:" >&2
  echo "  sudo apt-get install -y ${missing[*]}" >&2
  exit 1
fi
export DEBIAN_FRONTEND=noninteractive
"${as_root[@]}" apt-get update -qq
"${as_root[@]}" apt-get install -y -qq "${missing[@]}"
