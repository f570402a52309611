#!/usr/bin/env bash
# Disk faults, for real, in a private mount namespace: a full disk (a
# 64 KiB tmpfs, filled up) under the work files, under the bulletins and
# under hgbell.cfg while setup writes it; and a rename that fails (EBUSY:
# the target is a bind mount point) for a bulletin and for hgbell.cfg.
# Each case: the error screen, status 1, the earlier bulletins and
# configuration byte for byte, no temporary file. Where mounting is not
# allowed the script says so and is skipped; the same failures are injected
# through the file-system seam by the unit tests (tests/app/run_faults_test.cc).
source "$(dirname "$0")/support/e2e.bash"
script=$(realpath "$0")

if [ "${HGBELL_PRIVATE_MOUNTS:-}" != 1 ]; then
  require unshare util-linux
  probe=$(unshare -m --propagation private sh -c "mount -t tmpfs -o size=64k tmpfs '$work' && umount '$work'" 2>&1) ||
    skip "real disk faults: mounting is not allowed here ($probe); the injected faults cover these cases"
  HGBELL_PRIVATE_MOUNTS=1 unshare -m --propagation private bash "$script" "$1" "$2"
  exit $?
fi

echo "real faults: a 64 KiB tmpfs and bind mounts in a private mount namespace"
today=$(date +%m/%d/%y)
"$make_user_file" --records 4000 --today-share 0.5 --date "$today" --output "$work/users.dat" 2>/dev/null ||
  fail "make_user_file"
users_file=$work/users.dat

# disks: the case's roomy folder, with the user file (kept as
# users.before), and the mount point of its small disk; the answers that
# setup reads.
disks() {
  mkdir -p "$work/roomy" "$work/small"
  cp -p "$users_file" "$work/roomy/USERS.DAT"
  cp -p "$users_file" "$work/users.before"
  printf '%s\n' "New BBS" "New Sysop" New "New Co" Co USERS.DAT NEW.BBS NEW.ANS A N >"$work/answers.txt"
  on_exit "mountpoint -q '$work/small' && umount '$work/small'"
}

# mount_small: a fresh, empty 64 KiB tmpfs at $work/small.
mount_small() {
  cd "$work" || fail "cd"
  if mountpoint -q "$work/small"; then umount "$work/small" || fail "umount"; fi
  mount -t tmpfs -o size=64k tmpfs "$work/small" || fail "mount tmpfs"
}
# fill_small: takes every free block, so the next write fails with ENOSPC.
fill_small() {
  dd if=/dev/zero of="$work/small/filler" bs=1k 2>/dev/null
  [ "$(stat -f -c %a "$work/small")" = 0 ] || fail "tmpfs not full"
}
earlier_bulletins() {
  printf 'earlier MONO\r\n' >"$1/RECENT.BBS"
  printf 'earlier ANSI\r\n' >"$1/RECENT.ANS"
  keep "$1/RECENT.BBS" "$1/RECENT.ANS"
}
expect_cause() {
  grep -q -- "$2" "$err_file" || fail "$1: cause '$(cat "$err_file")' does not name $2"
  grep -q 'No space left on device' "$err_file" || fail "$1: cause '$(cat "$err_file")' is not a full disk"
}

# The work files: the run's directory is the small disk; the scan's
# five files outgrow it.
case_work_files() {
  disks
  mount_small
  cd "$work/small"
  write_config "Full BBS" "Sid Sysop" Sid "Cora Cosysop" Cora "$work/roomy/USERS.DAT" RECENT.BBS RECENT.ANS R Y
  keep hgbell.cfg
  earlier_bulletins .
  run_hgbell 60
  expect_error_screen work_file
  expect_cause work_file hgbw
  unchanged hgbell.cfg RECENT.BBS RECENT.ANS
  no_temporary_files .
  cmp -s "$work/roomy/USERS.DAT" "$work/users.before" || fail "work_file: user file changed"
  note "work_file: $(cat "$err_file")"
}

# The MONO bulletin: the run's directory has room, the bulletins' disk is full.
case_mono_bulletin() {
  disks
  mount_small
  earlier_bulletins "$work/small"
  fill_small
  cd "$work/roomy" && rm -f hgbw*.dat
  write_config "Full BBS" "Sid Sysop" Sid "Cora Cosysop" Cora USERS.DAT "$work/small/RECENT.BBS" "$work/small/RECENT.ANS" R Y
  keep hgbell.cfg
  run_hgbell 60
  expect_error_screen mono_bulletin
  expect_cause mono_bulletin RECENT.BBS
  unchanged hgbell.cfg "$work/small/RECENT.BBS" "$work/small/RECENT.ANS"
  no_temporary_files "$work/small"
  note "mono_bulletin: $(cat "$err_file")"
}

# The ANSI bulletin alone on the full disk: both bulletins are made ready
# before either is replaced, so both keep their earlier bytes.
case_ansi_bulletin() {
  disks
  mount_small
  earlier_bulletins "$work/small"
  fill_small
  cd "$work/roomy" && rm -f hgbw*.dat
  printf 'earlier MONO\r\n' >RECENT.BBS
  write_config "Full BBS" "Sid Sysop" Sid "Cora Cosysop" Cora USERS.DAT RECENT.BBS "$work/small/RECENT.ANS" R Y
  keep hgbell.cfg
  run_hgbell 60
  expect_error_screen ansi_bulletin
  expect_cause ansi_bulletin RECENT.ANS
  unchanged hgbell.cfg "$work/small/RECENT.ANS"
  [ "$(cat RECENT.BBS)" = $'earlier MONO\r' ] || fail "ansi_bulletin: the MONO bulletin was replaced"
  no_temporary_files "$work/small" .
  note "ansi_bulletin: $(cat "$err_file")"
}

# hgbell.cfg written by setup (answers from a file) on a full disk.
case_setup() {
  disks
  mount_small
  cd "$work/small"
  write_config "Earlier BBS" "Sid Sysop" Sid "Cora Cosysop" Cora USERS.DAT RECENT.BBS RECENT.ANS R Y
  keep hgbell.cfg
  fill_small
  timeout -k 5 60 "$hgbell" setup <"$work/answers.txt" >"$out_file" 2>"$err_file"
  status=$?
  expect_error_screen setup
  expect_cause setup '[Hh][Gg][Bb][Ee][Ll][Ll]\.[Cc][Ff][Gg]'
  unchanged hgbell.cfg
  no_temporary_files .
  note "setup: $(cat "$err_file")"
}

# A rename that fails: the MONO bulletin is a bind mount point, so the
# finished temporary file cannot be renamed over it (EBUSY).
case_mono_rename() {
  disks
  cd "$work/roomy" && rm -f hgbw*.dat
  printf 'earlier MONO\r\n' >RECENT.BBS
  printf 'earlier ANSI\r\n' >RECENT.ANS
  printf 'earlier MONO\r\n' >"$work/mounted.bbs"
  mount --bind "$work/mounted.bbs" RECENT.BBS || fail "bind mount"
  on_exit "umount '$work/roomy/RECENT.BBS' 2>/dev/null"
  keep RECENT.ANS hgbell.cfg "$work/mounted.bbs"
  write_config "Busy BBS" "Sid Sysop" Sid "Cora Cosysop" Cora USERS.DAT RECENT.BBS RECENT.ANS R Y
  keep hgbell.cfg
  run_hgbell 60
  expect_error_screen mono_rename
  grep -q 'RECENT.BBS.*busy' "$err_file" || fail "mono_rename: cause '$(cat "$err_file")'"
  unchanged RECENT.ANS hgbell.cfg "$work/mounted.bbs"
  no_temporary_files .
  umount RECENT.BBS
  note "mono_rename: $(cat "$err_file")"
}

# The same for hgbell.cfg, written by setup.
case_setup_rename() {
  disks
  cd "$work/roomy" || fail "cd"
  printf 'earlier config\r\n' >"$work/mounted.cfg"
  cp "$work/mounted.cfg" hgbell.cfg
  mount --bind "$work/mounted.cfg" hgbell.cfg || fail "bind mount"
  on_exit "umount '$work/roomy/hgbell.cfg' 2>/dev/null"
  keep "$work/mounted.cfg"
  timeout -k 5 60 "$hgbell" setup <"$work/answers.txt" >"$out_file" 2>"$err_file"
  status=$?
  expect_error_screen setup_rename
  grep -qi 'hgbell.cfg.*busy' "$err_file" || fail "setup_rename: cause '$(cat "$err_file")'"
  unchanged "$work/mounted.cfg"
  no_temporary_files .
  umount hgbell.cfg
  note "setup_rename: $(cat "$err_file")"
}

run_cases
