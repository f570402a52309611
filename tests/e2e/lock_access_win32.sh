#!/usr/bin/env bash
# The Windows build's folder lock is a file that only one run may open: a
# sharing violation is another run, to be waited for. Access denied is not:
# a folder the user may not write, or a leftover read-only .hgbell.lock, is
# an error at once that says so, not a minute's wait and then "another run".
# Root may write anything, under wine too, so the runs are another user's,
# with a wine prefix of that user's own.
source "$(dirname "$0")/support/e2e.bash"
[ "${HGBELL_E2E_TARGET:-}" = windows ] || skip "for the Windows build"
# The wrapper beside the tests: exec env [WINEARCH=...] WINEPREFIX=... WINEDEBUG=... WINE EXE "$@"
read -r -a words < <(tail -n 1 "$hgbell")
wine='' exe='' arch=()
for ((i = 1; i < ${#words[@]}; ++i)); do
  case "${words[i]}" in
    *.exe) exe=${words[i]} wine=${words[i - 1]} ;;
    WINEARCH=*) arch=("${words[i]}") ;;
  esac
done
[ -n "$exe" ] || fail "no hgbell.exe in $hgbell"
as_user=()
if [ "$(id -u)" -eq 0 ]; then
  command -v setpriv >/dev/null || skip "no setpriv to run as another user"
  # One home, and so one wine prefix, for all the cases: a prefix is slow
  # to make.
  home=$work/home
  mkdir "$home" && chown 65534:65534 "$home" && chmod 711 "$work" || fail "a home for nobody"
  as_user=(setpriv --reuid=65534 --regid=65534 --clear-groups env HOME="$home" WINEPREFIX="$home/prefix" "${arch[@]}")
  on_exit "${as_user[*]} wineserver -k >/dev/null 2>&1"
fi
user_hgbell() { timeout -k 5 45 "${as_user[@]}" env WINEDEBUG=-all "${arch[@]}" "$wine" "$exe" "$@"; }

# locked_board: a board folder that the user may write, entered (the
# case's folder open to it, as the home's is).
locked_board() {
  [ "$(id -u)" -ne 0 ] || chmod 711 "$work" || fail "chmod $work"
  mkdir "$work/board" && cd "$work/board" || fail "mkdir"
  "$make_user_file" --records 100 --today-share 0.2 --date "$(date +%m/%d/%y)" --seed 2 --output USERS.DAT \
    >/dev/null 2>&1 || fail "make_user_file"
  write_config "Locked BBS" "Sid Sysop" Sid "Cora Cosysop" Cora USERS.DAT B.BBS B.ANS R Y
  chmod 644 USERS.DAT hgbell.cfg
  on_exit "chmod -R u+rwx '$work'"
  chmod 777 .
}

# denied WHAT CAUSE: the run ends at once on the error screen with CAUSE,
# having waited for no one.
denied() {
  user_hgbell >"$out_file" 2>"$err_file" </dev/null
  status=$?
  [ "$status" -ne 124 ] || fail "$1: the run waited until it was stopped"
  [ "$status" -eq 1 ] || fail "$1: status $status: $(cat "$err_file")"
  grep -q 'Waiting' "$out_file" && fail "$1: the run waited for another run: $(cat "$out_file")"
  # A fresh wine prefix adds wine's own lines, which end in LF alone.
  tr -d '\r' <"$err_file" | grep -qxF "hgbell: $2" || fail "$1: $(tr -d '\r' <"$err_file")"
  [ ! -e B.BBS ] && [ ! -e B.ANS ] || fail "$1: bulletins were written"
  note "$1: $2"
}

# A folder the user may read but not write.
case_folder_not_writable() {
  locked_board
  chmod 555 .
  denied "a folder the user may not write" "cannot lock this folder: Permission denied"
}

# A read-only lock file that a copy or a crash left behind.
case_read_only_lock_file() {
  locked_board
  : >.hgbell.lock && chmod 444 .hgbell.lock
  denied "a read-only .hgbell.lock" "cannot lock this folder: .hgbell.lock is read-only: delete it"
}

# A folder the user may write, with no lock file left: the run goes through.
case_without_lock_file() {
  locked_board
  rm -f .hgbell.lock
  user_hgbell >"$out_file" 2>"$err_file" </dev/null || fail "the run without the lock file: $(cat "$err_file")"
  [ -s B.BBS ] && [ -s B.ANS ] || fail "the run without the lock file wrote no bulletins"
  [ ! -e .hgbell.lock ] || fail "the lock file outlived the run"
}

run_cases
