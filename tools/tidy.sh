#!/usr/bin/env bash
# Runs clang-tidy (.clang-tidy's checks) over the sources of src/, several
# at a time; fails on any hit. The POSIX files take the compile commands of
# the native build in $2, the Win32 ones those of the mingw build in $3,
# with mingw's headers. Each file's report is printed whole, without clang's
# counts of the warnings it hid.
#
#   bash tools/tidy.sh CLANG_TIDY BUILD_DIR WIN_BUILD_DIR
set -euo pipefail
cd "$(dirname "$0")/.."
tidy=$1 build=$2 win_build=$3
# The commands are gcc's: clang, which tidy runs, does not know all its
# warnings, and keeps its own apart from the checks (-Wno-error undoes
# HGBELL_WERROR).
native=(-p "$build" --quiet --extra-arg=-Wno-error)
# For the Win32 files clang takes mingw's target, and the C++ and C headers
# the mingw compiler searches, bar gcc's own (clang brings its own
# intrinsics and stddef.h).
compiler=$(sed -n 's/^ *"command": "\([^ ]*\) .*/\1/p' "$win_build/compile_commands.json" | head -n 1)
[ -n "$compiler" ] || { echo "tidy: no compile commands in $win_build" >&2; exit 1; }
windows=(-p "$win_build" --quiet --extra-arg=-Wno-error --extra-arg=--target=i686-w64-mingw32)
while read -r folder; do
  case $folder in */lib/gcc/*/include | */lib/gcc/*/include-fixed) continue ;; esac
  windows+=(--extra-arg=-isystem"$(realpath "$folder")")
done < <("$compiler" -E -x c++ -v - </dev/null 2>&1 | sed -n '/^#include <...> search starts here:$/,/^End of search list\.$/s/^ //p')

# tidy_each ARGS... -- FILES (NUL-separated on standard input)
tidy_each() {
  xargs -0 -n 4 -P "$(nproc)" sh -c '
    out=$("$0" "$@" 2>&1) && status=0 || status=$?
    printf "%s\n" "$out" | grep -v "warnings\{0,1\} generated\.$" || true
    exit $status' "$tidy" "$@"
}
status=0
git ls-files -z 'src/*.cc' | grep -zv '_win32\.cc$' | tidy_each "${native[@]}" || status=1
git ls-files -z 'src/*_win32.cc' | tidy_each "${windows[@]}" || status=1
exit $status
