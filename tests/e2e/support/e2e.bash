# Shared by the reliability scripts in tests/e2e/: sourced with the script's
# own arguments, <hgbell> <tests-dir>. Gives a fresh work directory (removed
# on exit), the helper programs built beside hgbell, and checks that every
# case uses.
set -u
hgbell=$(realpath "$1")
tests_dir=$(realpath "$2")
bin=$(dirname "$hgbell")
make_user_file=$bin/make_user_file
check_bulletins=$bin/check_bulletins
host_writer=$bin/host_writer
work=$(mktemp -d /tmp/hgbell-e2e-XXXXXX)
# hgbell's output goes here, outside any directory a case may fill up.
out_file=$work/out.txt
err_file=$work/err.txt
cleanup_actions=(":")
on_exit() { cleanup_actions+=("$1"); }
run_cleanup() {
  local action
  cd /
  for action in "${cleanup_actions[@]}"; do eval "$action"; done
  rm -rf "$work"
}
trap run_cleanup EXIT

# A sanitizer report must not pass for the error screen's status 1.
export ASAN_OPTIONS="${ASAN_OPTIONS:-}:exitcode=86"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-}:exitcode=86:print_stacktrace=1"

fail() { echo "FAIL: $*"; exit 1; }
note() { echo "  $*"; }

# write_config BOARD SYSOP SYSOP_ALIAS COSYSOP COSYSOP_ALIAS USERS MONO ANSI SEARCH SYSOPS
# writes hgbell.cfg as setup does: ten quoted lines ending in CR LF.
write_config() {
  : >hgbell.cfg
  local value
  for value in "$@"; do printf '"%s"\r\n' "$value" >>hgbell.cfg; done
}

# run_hgbell [SECONDS] [ARGS...]: runs hgbell in the current directory with
# plain output; sets $status. A hang ends at the time limit (status 124).
run_hgbell() {
  local limit=${1:-60}
  shift || true
  timeout -k 5 "$limit" "$hgbell" "$@" >"$out_file" 2>"$err_file" </dev/null
  status=$?
  if grep -qE 'AddressSanitizer|runtime error:|LeakSanitizer' "$err_file"; then
    cat "$err_file"
    fail "sanitizer report"
  fi
  [ "$status" -ne 124 ] && [ "$status" -ne 137 ] || fail "hgbell hung (killed after $limit s)"
  [ "$status" -lt 128 ] || fail "hgbell died of signal $((status - 128))"
  [ "$status" -ne 86 ] || fail "sanitizer exit"
}

expect_error_screen() {
  [ "$status" -eq 1 ] || fail "$1: status $status, expected the error screen's 1 (stdout: $(tail -n3 "$out_file"))"
  grep -qx 'ERROR: Please check HGBELL.CFG file for errors.' "$out_file" || fail "$1: no error screen: $(cat "$out_file")"
  grep -q '^hgbell: ' "$err_file" || fail "$1: no cause on standard error"
}

# Temporary files of unfinished replacements are named .<name>.hgbell-<n>.
no_temporary_files() {
  local left
  left=$(find "${@:-.}" -name '.*.hgbell-*' 2>/dev/null)
  [ -z "$left" ] || fail "$1: temporary files left: $left"
}

no_work_files() {
  local left
  left=$(find . -maxdepth 1 -name 'hgbw*.dat')
  [ -z "$left" ] || fail "$1: work files left: $left"
}

expect_good_run() {
  [ "$status" -eq 0 ] || fail "$1: status $status (stderr: $(cat "$err_file"))"
  local shape
  shape=$("$check_bulletins") || fail "$1: $shape"
  no_work_files "$1"
  no_temporary_files .
  note "$1: $shape"
}

# keep FILE...: remembers the files' bytes; unchanged FILE... compares them.
keep() {
  local file
  for file in "$@"; do cp -p -- "$file" "$file.kept"; done
}
unchanged() {
  local file
  for file in "$@"; do cmp -s -- "$file" "$file.kept" || fail "$file changed"; done
}
