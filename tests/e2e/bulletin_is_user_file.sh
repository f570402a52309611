#!/usr/bin/env bash
# A bulletin path that names the user file: whether line 7 or line 8 gives
# the same path as line 6, another spelling of it, a symbolic link to it or a
# hard link, the run is refused with the error screen before anything is
# written; the host's user file keeps its bytes and its inode, the other
# bulletin keeps its earlier contents, and no work or temporary file appears.
source "$(dirname "$0")/support/e2e.bash"
today=$(date +%m/%d/%y)
users=board/data/USERS.DAT

# linked_board: the board, with links to its user file, in the case's
# folder; the user file's bytes and inode, and the bulletins, kept.
linked_board() {
  mkdir -p board/data board/display
  "$make_user_file" --records 200 --today-share 0.2 --date "$today" --output board/data/USERS.DAT 2>/dev/null ||
    fail "make_user_file"
  ln -s ../data/USERS.DAT board/display/USERS.LNK
  ln board/data/USERS.DAT board/display/HARD.LNK
  ln -s "$work/board/data" board/display/data-link
  cp -p board/data/USERS.DAT users.before
  inode=$(stat -c %i board/data/USERS.DAT)
  printf 'earlier MONO\r\n' >board/display/RECENT.BBS
  printf 'earlier ANSI\r\n' >board/display/RECENT.ANS
  keep board/display/RECENT.BBS board/display/RECENT.ANS
}

refused() {
  local name=$1 line=$2 path=$3
  linked_board
  local mono=board/display/RECENT.BBS ansi=board/display/RECENT.ANS
  if [ "$line" = 7 ]; then mono=$path; else ansi=$path; fi
  write_config "Guarded BBS" "Sid Sysop" Sid "Cora Cosysop" Cora "$users" "$mono" "$ansi" R Y
  run_hgbell 20
  expect_error_screen "$name"
  cmp -s "$users" users.before || fail "$name: the user file was written"
  [ "$(stat -c %i "$users")" = "$inode" ] || fail "$name: the user file was replaced"
  unchanged board/display/RECENT.BBS board/display/RECENT.ANS
  no_work_files "$name"
  no_temporary_files "$work/board"
  note "$name (line $line = $path): refused: $(cat "$err_file")"
}

case_same_path_mono() { refused same_path_mono 7 board/data/USERS.DAT; }
case_same_path_ansi() { refused same_path_ansi 8 board/data/USERS.DAT; }
case_dot_spelling() { refused dot_spelling 7 ./board/data/./USERS.DAT; }
case_dot_dot_spelling() { refused dot_dot_spelling 8 board/display/../data/USERS.DAT; }
case_absolute_spelling() { refused absolute_spelling 7 "$work/board/data/USERS.DAT"; }
case_doubled_slashes() { refused doubled_slashes 8 board//data///USERS.DAT; }
case_symbolic_link() { refused symbolic_link 7 board/display/USERS.LNK; }
case_hard_link() { refused hard_link 8 board/display/HARD.LNK; }
case_linked_directory() { refused linked_directory 7 board/display/data-link/USERS.DAT; }

# The same configuration with its own bulletin paths runs and writes both.
case_control() {
  linked_board
  write_config "Guarded BBS" "Sid Sysop" Sid "Cora Cosysop" Cora "$users" board/display/RECENT.BBS board/display/RECENT.ANS R Y
  run_hgbell 20
  expect_good_run control
  cmp -s "$users" users.before || fail "control: the user file was written"
}

run_cases
