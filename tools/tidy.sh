#!/usr/bin/env bash
# Runs clang-tidy (.clang-tidy's checks) over the sources of src/ that the
# build in $2 compiles, several at a time; fails on any hit. Each file's
# report is printed whole, without clang's counts of the warnings it hid.
#
#   bash tools/tidy.sh CLANG_TIDY BUILD_DIR
set -euo pipefail
cd "$(dirname "$0")/.."
tidy=$1 build=$2
# The Win32 halves are not in a native build's compile commands. Those
# commands are gcc's: clang, which tidy runs, does not know all its warnings,
# and keeps its own apart from the checks (-Wno-error undoes HGBELL_WERROR).
git ls-files -z 'src/*.cc' | grep -zv '_win32\.cc$' |
  xargs -0 -n 4 -P "$(nproc)" sh -c '
    out=$("$0" -p "'"$build"'" --quiet --extra-arg=-Wno-error "$@" 2>&1) && status=0 || status=$?
    printf "%s\n" "$out" | grep -v "warnings\{0,1\} generated\.$" || true
    exit $status' "$tidy"
