#!/usr/bin/env bash
# Checks that a Windows program imports only what Windows XP SP3's system
# libraries export: each function in its import table (objdump -p) must be
# declared by the mingw-w64 headers at _WIN32_WINNT=0x0501, which leave out
# what came with Vista and later. The C runtime's functions are checked
# against its headers for XP's msvcrt.dll (7.0); the few entries that
# mingw's own start-up code takes from it, which no header declares, are
# named below. Nothing else may be imported.
#
#   packaging/check-xp-imports.sh <program.exe>
set -euo pipefail
[ $# -eq 1 ] || { echo "usage: $0 <program.exe>" >&2; exit 2; }
exe=$1
triplet=i686-w64-mingw32
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "check-xp-imports: FAIL: $*" >&2; exit 1; }
command -v $triplet-objdump >/dev/null && command -v $triplet-gcc-win32 >/dev/null ||
  fail "mingw-w64 (i686) is not installed"

# One line per import: DLL name (lower case) and function.
$triplet-objdump -p "$exe" | awk '
  /^\tDLL Name: / { dll = tolower($3); next }
  dll != "" && /^\t[0-9a-f]+\t +[0-9]+ +[A-Za-z_]/ { print dll, $3 }
  /^$/ { if (dll != "" && seen) dll = ""; seen = (dll != "") }' >"$work/imports"
[ -s "$work/imports" ] || fail "no import table in $exe"

# The libraries of XP SP3 whose headers windows.h brings in, and the C runtime.
system_dlls="kernel32.dll user32.dll advapi32.dll"
crt_startup="__getmainargs __initenv __mb_cur_max __p__acmdln __p__commode __p__fmode __set_app_type
             __setusermatherr _amsg_exit _cexit _initterm _iob _onexit"
{
  echo '#include <windows.h>'
  for header in errno io locale malloc process setjmp signal stdio stdlib string time wchar; do echo "#include <$header.h>"; done
  echo 'void *const imported[] = {'
} >"$work/check.c"
while read -r dll name; do
  if [ "$dll" = msvcrt.dll ]; then
    [[ " $(echo $crt_startup) " == *" $name "* ]] && continue
  elif [[ " $system_dlls " != *" $dll "* ]]; then
    fail "$exe imports $name from $dll, which this check does not know"
  fi
  echo "  (void *)&$name,"
done <"$work/imports" >>"$work/check.c"
echo '};' >>"$work/check.c"

compile() {
  $triplet-gcc-win32 -fsyntax-only -Werror -D_WIN32_WINNT=0x0501 -DWINVER=0x0501 -D__MSVCRT_VERSION__=0x0700 "$@"
}
# The check itself: a call XP lacks must fail it.
printf '#include <windows.h>\nvoid *const newer = (void *)&GetTickCount64;\n' >"$work/canary.c"
compile "$work/canary.c" 2>/dev/null && fail "the headers declare GetTickCount64 at 0x0501: the check proves nothing"
compile "$work/check.c" 2>"$work/errors" || {
  grep 'error:' "$work/errors" >&2 || cat "$work/errors" >&2
  fail "$exe imports what Windows XP SP3 does not have (above)"
}
echo "check-xp-imports: ok: $(wc -l <"$work/imports") imports of $exe, from $(cut -d' ' -f1 "$work/imports" | sort -u | tr '\n' ' ')all in Windows XP SP3"
