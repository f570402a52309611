#!/usr/bin/env bash
# A user file past 2 GiB, where a 32-bit file offset ends, is read to its
# end: the golden board with its last caller of the day moved to the last
# record of a sparse file of 2 GiB and more, empty records between, still
# writes the golden bulletins.
source "$(dirname "$0")/support/e2e.bash"
golden_board
require truncate coreutils

case_past_2_gib() {
  new_board alias-all
  record=292  # the last of the day's callers in the file, so their order stays
  records=$(((2 ** 31) / 256 + 16))
  dd if=USERS.DAT of=moved.rec bs=256 skip=$record count=1 status=none
  dd if=/dev/zero of=USERS.DAT bs=256 seek=$record count=1 conv=notrunc status=none
  truncate -s $((records * 256)) USERS.DAT || skip "no room for a sparse file of $((records * 256)) bytes"
  dd if=moved.rec of=USERS.DAT bs=256 seek=$((records - 1)) conv=notrunc status=none
  [ "$(stat -c %s USERS.DAT)" -gt $((2 ** 31)) ] || fail "the user file is not past 2 GiB"

  run >out.txt 2>err.txt </dev/null || fail "exit status $?: $(cat err.txt)"
  posix_lines out.txt err.txt
  grep -qxF 'Different Callers Today: 12' out.txt || fail "not the day's 12 callers: $(cat out.txt)"
  cmp BULLETIN.BBS "$fixtures/alias-all.expected.bbs" || fail "MONO bulletin differs"
  cmp BULLETIN.ANS "$fixtures/alias-all.expected.ans" || fail "ANSI bulletin differs"
  no_work_files "large user file"
}

run_cases
