#!/usr/bin/env bash
# The names on the way to what a run as root reads and writes, where another
# user ("bob", user 65534 through setpriv) could change them: a folder of
# bob's on the way to a bulletin, swapped for his link to a folder that only
# root may enter, is never written through (a DOS path, an absolute path,
# the watch), nor while he swaps it back and forth run after run; a user
# file reached through bob's link is not read; an hgbell.cfg of root's that
# others may write is refused as root and warned of for anyone else.
# HGBELL_E2E_TRIALS sets how many runs the swapping race has: 20 by
# default, 200 under ctest's label race (make test-race).
source "$(dirname "$0")/support/e2e.bash"
[ "${HGBELL_E2E_TARGET:-}" != windows ] || skip "owners and symbolic links of POSIX"
[ "$(id -u)" -eq 0 ] || skip "not root: only root's runs are tested here"
command -v setpriv >/dev/null || skip "no setpriv to act as another user"
native_only "files of another user made under the emulator"
trials=${HGBELL_E2E_TRIALS:-20}
bob=65534
bob_name=$(id -nu "$bob" 2>/dev/null || echo "#$bob")
as_bob=(setpriv --reuid="$bob" --regid="$bob" --clear-groups)
advice="run hgbell as that user: sudo -u $bob_name hgbell"

# layout MONO ANSI [USERS]: root's board in $work/board (entered), whose
# hgbell.cfg names MONO, ANSI and USERS (its own USERS.DAT); bob's tree
# $work/bob/TRIBBS/DISPLAY, which bob may swap; and $work/private, root's
# alone (0700), holding root's own BULLET8.BBS and a user file.
layout() {
  chmod 711 "$work"
  mkdir -p "$work/bob/TRIBBS/DISPLAY" "$work/private" "$work/board"
  chown -R "$bob:$bob" "$work/bob"
  chmod 700 "$work/private"
  printf "root's own\n" >"$work/private/BULLET8.BBS"
  "$make_user_file" --records 100 --today-share 0.2 --date "$(date +%m/%d/%y)" --seed 4 --output "$work/board/USERS.DAT" \
    >/dev/null 2>&1 || fail "make_user_file"
  cp "$work/board/USERS.DAT" "$work/private/USERS.DAT" && chmod 600 "$work/private/USERS.DAT"
  cd "$work/board" || fail "cd"
  write_config "Root BBS" "Sid Sysop" Sid "Cora Cosysop" Cora "${3:-USERS.DAT}" "$1" "$2" R Y
}
# swap_display: bob moves his DISPLAY folder aside and puts his link to
# root's private folder in its place.
swap_display() {
  "${as_bob[@]}" sh -c "mv '$work/bob/TRIBBS/DISPLAY' '$work/bob/TRIBBS/OLD' && ln -s '$work/private' '$work/bob/TRIBBS/DISPLAY'" ||
    fail "bob's swap"
}
# private_untouched: root's private folder holds what it held, and bob's
# files are still bob's.
private_untouched() {
  local left
  left=$(ls -A "$work/private" | tr '\n' ' ')
  [ "$left" = "BULLET8.BBS USERS.DAT " ] || fail "$1: the private folder holds $left"
  [ "$(cat "$work/private/BULLET8.BBS")" = "root's own" ] || fail "$1: root's own BULLET8.BBS was replaced"
  local theirs
  theirs=$(find "$work/bob" ! -user "$bob")
  [ -z "$theirs" ] || fail "$1: of bob's tree, not bob's: $theirs"
}

# Root's bulletins named in bob's folder: refused before anything is
# written, whether the folder is there or bob's link stands in its place,
# by a DOS path, an absolute one, or the watch.
case_link_on_the_way() {
  local how
  for how in dos absolute watch; do
    rm -rf "${work:?}/bob" "$work/private" "$work/board"
    if [ "$how" = dos ]; then
      layout 'C:\TRIBBS\DISPLAY\BULLET8.BBS' 'C:\TRIBBS\DISPLAY\BULLET8.ANS'
    else
      layout "$work/bob/TRIBBS/DISPLAY/BULLET8.BBS" "$work/bob/TRIBBS/DISPLAY/BULLET8.ANS"
    fi
    export HGBELL_DRIVE_C=$work/bob
    run_hgbell
    expect_error_screen "$how: bob's folder"
    grep -qF "the folder $work/bob/TRIBBS/DISPLAY belongs to $bob_name; $advice" "$err_file" ||
      grep -qF "the folder $work/bob belongs to $bob_name; $advice" "$err_file" || fail "$how, bob's folder: $(cat "$err_file")"
    swap_display
    if [ "$how" = watch ]; then
      # Emptied first: the background watch's own redirection may come
      # after the first look for its refusal, which would find the last run's.
      : >"$out_file"
      : >"$err_file"
      timeout -k 5 60 "$hgbell" --watch >>"$out_file" 2>>"$err_file" </dev/null &
      local watch=$!
      wait_until "the watch's refusal" grep -q 'cannot' "$err_file"
      kill -TERM "$watch" && wait "$watch"
    else
      run_hgbell
      expect_error_screen "$how: bob's link"
    fi
    grep -qF "$advice" "$err_file" || fail "$how, bob's link: $(cat "$err_file")"
    ! grep -q 'wrote' "$out_file" "$err_file" || fail "$how: a bulletin was written through bob's link"
    private_untouched "$how"
    no_work_files "$how"
    unset HGBELL_DRIVE_C
  done
  note "through bob's folder or his link: $(grep -m1 cannot "$err_file")"
}

# Line 6 names bob's link to root's private user file: not read, so no
# bulletin lists its callers.
case_user_file_through_link() {
  layout B.BBS B.ANS "$work/bob/USERS.DAT"
  "${as_bob[@]}" ln -s "$work/private/USERS.DAT" "$work/bob/USERS.DAT" || fail "bob's link"
  run_hgbell
  expect_error_screen "the user file through bob's link"
  grep -qxF "hgbell: cannot open $work/bob/USERS.DAT: $work/bob/USERS.DAT is another user's symbolic link, which root does not follow; $advice" \
    "$err_file" || fail "the user file through bob's link: $(cat "$err_file")"
  [ ! -e B.BBS ] && [ ! -e B.ANS ] || fail "a bulletin was written from the private user file"
  no_work_files "the user file through bob's link"
  note "$(cat "$err_file")"
}

# An hgbell.cfg of root's that others may write: root refuses it, naming
# the chmod that mends it; anyone else runs, warned.
case_configuration_others_may_write() {
  layout B.BBS B.ANS
  local mode
  for mode in 666 620; do
    chmod "$mode" hgbell.cfg
    run_hgbell
    expect_error_screen "hgbell.cfg $mode as root"
    grep -qxF "hgbell: cannot run as root in $work/board: hgbell.cfg may be written by its group or others, and so name any file for root to replace; make it root's alone: chmod go-w hgbell.cfg" \
      "$err_file" || fail "hgbell.cfg $mode as root: $(cat "$err_file")"
    [ ! -e B.BBS ] || fail "hgbell.cfg $mode: a bulletin was written"
  done
  chmod 644 hgbell.cfg
  run_hgbell
  expect_good_run "hgbell.cfg 644 as root"
  ! grep -q warning "$err_file" || fail "a warning for hgbell.cfg 644: $(cat "$err_file")"
  chown -R "$bob:$bob" . && chmod 666 hgbell.cfg
  "${as_bob[@]}" "$hgbell" >"$out_file" 2>"$err_file" </dev/null || fail "bob's run: $(cat "$err_file")"
  grep -qxF "hgbell: warning: hgbell.cfg may be written by its group or others, who could change what runs write; chmod go-w hgbell.cfg" \
    "$err_file" || fail "no warning for bob's hgbell.cfg 666: $(cat "$err_file")"
  grep -q '^hgbell: wrote B.BBS and B.ANS' "$out_file" "$err_file" || fail "bob's run wrote no pair"
  note "root refuses an hgbell.cfg that others may write; another user is warned"
}

# Bob swaps his DISPLAY folder with his link to root's private folder, and
# back, as fast as he can, while root runs again and again: nothing of
# root's lands in the private folder and no file of bob's becomes root's.
case_swapping_race() {
  layout "$work/bob/TRIBBS/DISPLAY/A.BBS" "$work/bob/TRIBBS/DISPLAY/A.ANS"
  printf 'bob\n' >"$work/bob/TRIBBS/DISPLAY/A.BBS" && chown "$bob:$bob" "$work/bob/TRIBBS/DISPLAY/A.BBS"
  mkdir "$work/bob/TRIBBS/SPARE" && chown "$bob:$bob" "$work/bob/TRIBBS/SPARE"
  ln -s "$work/private" "$work/bob/TRIBBS/LINK" && chown -h "$bob:$bob" "$work/bob/TRIBBS/LINK"
  # Bob's swapper: renames the folder aside and the link in, then back, until
  # told to stop (bounded all the same).
  "${as_bob[@]}" bash -c '
    cd "$1" || exit 1
    for _ in $(seq 1 200000); do
      [ -e STOP ] && exit 0
      mv -T DISPLAY SPARE.d 2>/dev/null && mv -T LINK DISPLAY 2>/dev/null
      mv -T DISPLAY LINK 2>/dev/null && mv -T SPARE.d DISPLAY 2>/dev/null
    done' swapper "$work/bob/TRIBBS" &
  local swapper=$! trial refused=0
  on_exit "touch '$work/bob/TRIBBS/STOP'; kill $swapper 2>/dev/null"
  for trial in $(seq 1 "$trials"); do
    run_hgbell 30
    [ "$status" -eq 1 ] || fail "trial $trial: status $status: $(cat "$err_file")"
    grep -qF "$advice" "$err_file" || fail "trial $trial: $(cat "$err_file")"
    refused=$((refused + 1))
  done
  "${as_bob[@]}" touch "$work/bob/TRIBBS/STOP"
  wait "$swapper"
  private_untouched "the race"
  no_temporary_files "$work/private" "$work/bob"
  note "$refused of $trials runs against bob's swapping refused; root's private folder and bob's files untouched"
}

run_cases
