#!/usr/bin/env bash
# What a run as root does with other users' files, where the tests run as
# root (setpriv makes the files as user 65534): a run or a watch in a folder
# that another user owns, or with another user's hgbell.cfg, writes nothing
# and says how to run it as that user, which then works; a replaced
# bulletin, and setup's hgbell.cfg, keep their owner, group and mode (a
# user's own run keeps a group it is a member of, and the mode always); a
# symbolic link that another user planted among the bulletins is not
# followed, root's own link is, in a folder that no other user may swap.
source "$(dirname "$0")/support/e2e.bash"
[ "${HGBELL_E2E_TARGET:-}" != windows ] || skip "owners and symbolic links of POSIX"
[ "$(id -u)" -eq 0 ] || skip "not root: only root's runs are tested here"
command -v setpriv >/dev/null || skip "no setpriv to act as another user"
native_only "files of another user made under the emulator"
other=65534
other_name=$(id -nu "$other" 2>/dev/null || echo "#$other")
as_other=(setpriv --reuid="$other" --regid="$other" --clear-groups)
# What a run as root says of another user's folder or hgbell.cfg.
advice="belongs to $other_name; run hgbell as that user: sudo -u $other_name hgbell"

# board DIR: a board of 100 users, 20 of them calling today, whose
# bulletins are B.BBS and B.ANS beside it, entered.
# (The other user must reach the boards inside the case's work folder.)
board() {
  chmod 711 "$work" || fail "chmod $work"
  mkdir -p "$work/$1" && cd "$work/$1" || fail "mkdir $1"
  "$make_user_file" --records 100 --today-share 0.2 --date "$(date +%m/%d/%y)" --seed 4 --output USERS.DAT \
    >/dev/null 2>&1 || fail "make_user_file"
  write_config "Owned BBS" "Sid Sysop" Sid "Cora Cosysop" Cora USERS.DAT "${2:-B.BBS}" B.ANS R Y
}
# nothing_written WHAT: the board holds its user file and hgbell.cfg alone.
nothing_written() {
  local left
  left=$(ls -A | tr '\n' ' ')
  [ "$left" = "USERS.DAT hgbell.cfg " ] || fail "$1: the board holds $left"
}
# owner_is FILE OWNER:GROUP MODE
owner_is() {
  local seen
  seen=$(stat -c '%u:%g %a' "$1")
  [ "$seen" = "$2 $3" ] || fail "$1 is $seen, not $2 $3"
}
# renewed FILE: the file holds a bulletin now, not the text put there before.
renewed() { ! grep -q '^earlier' "$1" && [ -s "$1" ] || fail "$1 was not replaced"; }


# A folder of another user: the run and the watch as root refuse it,
# and name the folder, its owner, and the command that runs it as that user.
case_another_users_folder() {
  board theirs
  chown -R "$other:$other" .
  folder=$(pwd -P)
  run_hgbell
  expect_error_screen "a run as root in another user's folder"
  grep -qxF "hgbell: cannot run as root in $folder: the folder $advice" "$err_file" || fail "the run: $(cat "$err_file")"
  nothing_written "the run as root in another user's folder"
  run_hgbell 30 --watch
  [ "$status" -eq 1 ] || fail "the watch as root in another user's folder: status $status"
  grep -qxF "hgbell: cannot run as root in $folder: the folder $advice --watch" "$err_file" ||
    fail "the watch: $(cat "$err_file")"
  nothing_written "the watch as root in another user's folder"
  note "as root in $folder: $(head -n 1 "$err_file")"
  "${as_other[@]}" "$hgbell" >"$out_file" 2>"$err_file" </dev/null || fail "the run as the folder's owner: $(cat "$err_file")"
  [ "$(stat -c %u:%g B.BBS)" = "$other:$other" ] || fail "the owner's run: B.BBS is $(stat -c %u:%g B.BBS)"
  note "run as its owner instead, the board gets its pair"
}

# A folder of root's holding another user's hgbell.cfg.
case_another_users_config() {
  board ours
  chown "$other:$other" hgbell.cfg
  run_hgbell
  expect_error_screen "a run as root with another user's hgbell.cfg"
  grep -qxF "hgbell: cannot run as root in $(pwd -P): hgbell.cfg $advice" "$err_file" || fail "$(cat "$err_file")"
  nothing_written "a run as root with another user's hgbell.cfg"
  chown 0:0 hgbell.cfg
  note "another user's hgbell.cfg in root's folder is refused too"
}

# Replaced as root, the bulletins keep their owners, groups and modes,
# and setup's hgbell.cfg does too.
case_owners_kept_by_root() {
  board ours
  printf 'earlier MONO\r\n' >B.BBS && chown "$other:$other" B.BBS && chmod 600 B.BBS
  printf 'earlier ANSI\r\n' >B.ANS && chown "$other:0" B.ANS && chmod 640 B.ANS
  run_hgbell
  [ "$status" -eq 0 ] || fail "root's run on its own board: status $status: $(cat "$err_file")"
  renewed B.BBS && renewed B.ANS
  owner_is B.BBS "$other:$other" 600
  owner_is B.ANS "$other:0" 640
  chown "$other:$other" hgbell.cfg && chmod 640 hgbell.cfg
  printf '%s' $'Set BBS\nSid Sysop\nSid\nCora\nCora\nUSERS.DAT\nB.BBS\nB.ANS\nR\nY\n' >"$work/answers"
  "$hgbell" setup >"$out_file" 2>"$err_file" <"$work/answers" || fail "setup as root: $(cat "$err_file")"
  grep -qx $'"Set BBS"\r' hgbell.cfg || fail "setup as root did not replace hgbell.cfg"
  owner_is hgbell.cfg "$other:$other" 640
  no_temporary_files .
  note "replaced as root: B.BBS $other:$other 600, B.ANS $other:0 640, hgbell.cfg $other:$other 640 kept"
}

# A user's own run may not keep root as the owner of a file in its folder,
# but keeps a group it is a member of (100), and the mode always.
case_owners_kept_by_a_user() {
  board mine
  printf 'earlier MONO\r\n' >B.BBS && chown 0:100 B.BBS && chmod 640 B.BBS
  printf 'earlier ANSI\r\n' >B.ANS && chmod 604 B.ANS
  chown "$other:$other" . USERS.DAT hgbell.cfg
  setpriv --reuid="$other" --regid="$other" --groups=100 "$hgbell" >"$out_file" 2>"$err_file" </dev/null ||
    fail "the user's own run: $(cat "$err_file")"
  renewed B.BBS && renewed B.ANS
  owner_is B.BBS "$other:100" 640
  owner_is B.ANS "$other:$other" 604
  note "a user's run on root's files keeps the group 100 it is a member of, and the modes"
}

# Symbolic links among the bulletins, in a display folder that anyone
# may write: another user's is not followed, whoever owns the folder.
case_symbolic_links() {
  board links ../display/B.BBS
  mkdir -m 777 "$work/display"
  printf "root's own\n" >"$work/secret" && chmod 644 "$work/secret"
  "${as_other[@]}" ln -s "$work/secret" "$work/display/B.BBS" || fail "the other user's link"
  for folder_owner in 0 "$other"; do
    chown "$folder_owner" "$work/display"
    run_hgbell
    expect_error_screen "another user's link in a folder of user $folder_owner"
    grep -qxF "hgbell: cannot create ../display/B.BBS: it is another user's symbolic link, which root does not follow" \
      "$err_file" || fail "another user's link: $(cat "$err_file")"
    [ "$(cat "$work/secret")" = "root's own" ] || fail "the link's target was replaced"
    [ -L "$work/display/B.BBS" ] || fail "the link was replaced"
    no_temporary_files "$work/display"
    no_work_files "another user's link"
  done
  note "another user's link is not followed: $(cat "$err_file")"
  rm "$work/display/B.BBS" && ln -s real.bbs "$work/display/B.BBS"
  # Root's own link, but in the other user's folder, which root does not
  # write in; in a folder of root's that anyone may write only when it is
  # sticky, as /tmp is.
  run_hgbell
  expect_error_screen "root's own link in another user's folder"
  grep -qF "the folder $work/links/../display belongs to $other_name; run hgbell as that user" "$err_file" ||
    fail "another user's display folder: $(cat "$err_file")"
  chown 0 "$work/display"
  run_hgbell
  expect_error_screen "root's own link in a folder anyone may write"
  grep -qF "may write the folder $work/links/../display, and so swap what root writes there" "$err_file" ||
    fail "a display folder anyone may write: $(cat "$err_file")"
  [ ! -e "$work/display/real.bbs" ] || fail "a bulletin was written in a folder refused"
  chmod 1777 "$work/display"
  run_hgbell
  [ "$status" -eq 0 ] || fail "root's own link: status $status: $(cat "$err_file")"
  [ -L "$work/display/B.BBS" ] && [ -s "$work/display/real.bbs" ] || fail "root's own link was not followed"
  note "root's own link is followed"
}

run_cases
