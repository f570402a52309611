#!/usr/bin/env bash
# A live host: while hgbell scans a large user file, a second process
# (host_writer) keeps appending records to it and rewriting records in
# place. hgbell must finish, within a time limit, with a correct run; it
# must not read the records appended after it counted them (each of them
# lacks a NUL, so reading one would end the run on the error screen); and
# it must never write the user file: the writer finds it holding exactly
# what the writer wrote, under the same inode.
#
# However fast the scan, the writing comes in the middle of it: the gate
# holds hgbell once it has read the first block of the user file, the
# writer appends and rewrites records, and only then does the scan go on,
# with the writer still at work.
#
# Then the host shortens the file while hgbell is held in the scan, so that
# the scan meets the file's new end: hgbell must end the scan at the last
# whole record, where the read comes back short, and write exactly the
# bulletins of a run over the file as shortened.
source "$(dirname "$0")/support/e2e.bash"
today=$(date +%m/%d/%y)
records=${HGBELL_LIVE_RECORDS:-400000}
appends=64
rewrites=64

# The host appends and rewrites records during the scan.
case_writer_at_work() {
  summary=$("$make_user_file" --records "$records" --today-share 0.0001 --date "$today" --seed 3 --output USERS.DAT 2>&1) ||
    fail "make_user_file: $summary"
  callers=$(sed -n 's/.* records, \([0-9]*\) calling on .*/\1/p' <<<"$summary")
  [ -n "$callers" ] || fail "no caller count in: $summary"
  write_config "Live BBS" "Sid Sysop" Sid "Cora Cosysop" Cora USERS.DAT RECENT.BBS RECENT.ANS R Y
  inode=$(stat -c %i USERS.DAT)

  # Whatever ends the case, neither process outlives it. (Each pid is
  # cleared once waited for: it may then belong to another process.)
  on_exit 'kill -KILL ${writer_pid:-} ${hgbell_pid:-} 2>/dev/null'

  # Until the start file (go) appears the writer only rewrites records.
  "$host_writer" USERS.DAT "$today" go stop "$appends" "$rewrites" >writer.txt 2>&1 &
  writer_pid=$!
  gate "HGBELL_GATE_READS=$work/USERS.DAT"
  "${gated[@]}" "$hgbell" >"$out_file" 2>"$err_file" </dev/null &
  hgbell_pid=$!

  # hgbell has counted the records and read its first block.
  held=$(gate_wait_held $hgbell_pid)
  touch go
  writer_at_work() {
    [ -e go.writing ] && return 0
    alive $writer_pid || fail "host_writer ended early: $(cat writer.txt)"
    return 1
  }
  wait_until "writing by the host" writer_at_work
  during_hold=$(cat go.writing)
  alive $hgbell_pid || fail "hgbell ended while held at the gate"
  gate_release

  wait_until "end of hgbell" eval '! alive $hgbell_pid'
  wait $hgbell_pid
  status=$?
  hgbell_pid=
  touch stop
  wait $writer_pid
  writer_status=$?
  writer_pid=

  no_sanitizer_report "$err_file"
  [ "$writer_status" -eq 0 ] || fail "host_writer: $(cat writer.txt)"
  expect_good_run live_host
  count=$("$check_bulletins" | sed -n 's/.*count \([0-9]*\)/\1/p')
  [ "$count" = "$callers" ] || fail "the bulletin counts $count callers, the file held $callers when counted"
  grep -q 'LATE CALLER' RECENT.BBS RECENT.ANS && fail "an appended record was listed"
  [ "$(stat -c %i USERS.DAT)" = "$inode" ] || fail "the user file was replaced"
  size=$(stat -c %s USERS.DAT)
  [ "$size" -ge $(((records + appends) * 256)) ] || fail "the file holds $size bytes, fewer than the writer appended"
  note "hgbell $held; while it was held the host $during_hold records"
  note "in all the host $(cat writer.txt)"
  note "the file grew from $((records * 256)) to $size bytes; $callers callers listed as counted"
}

# The host shortens the file during the scan.
case_shortened_under_the_scan() {
  # Whatever ends the case, hgbell does not outlive it.
  on_exit 'kill -KILL ${hgbell_pid:-} 2>/dev/null'
  mkdir "$work/cut" "$work/whole"
  cd "$work/whole"
  summary=$("$make_user_file" --records "$records" --today-share 0.0002 --date "$today" --seed 5 --output USERS.DAT 2>&1) ||
    fail "make_user_file: $summary"
  whole_callers=$(sed -n 's/.* records, \([0-9]*\) calling on .*/\1/p' <<<"$summary")
  write_config "Live BBS" "Sid Sysop" Sid "Cora Cosysop" Cora USERS.DAT RECENT.BBS RECENT.ANS R Y
  # Cut in the middle of a record, far beyond the part of the file the scan
  # has seen when the gate holds it.
  kept=$((records * 3 / 4))
  cut_length=$((kept * 256 + 100))
  cp hgbell.cfg "$work/cut/"
  head -c "$cut_length" USERS.DAT >"$work/cut/USERS.DAT"
  cd "$work/cut"
  run_hgbell 60
  expect_good_run "the file as shortened"
  cut_callers=$("$check_bulletins" | sed -n 's/.*count \([0-9]*\)/\1/p')
  [ "$cut_callers" -lt "$whole_callers" ] || fail "the cut leaves all $whole_callers callers: no test"

  cd "$work/whole"
  gate "HGBELL_GATE_READS=$work/whole/USERS.DAT"
  "${gated[@]}" "$hgbell" >"$out_file" 2>"$err_file" </dev/null &
  hgbell_pid=$!
  held=$(gate_wait_held $hgbell_pid)
  truncate -s "$cut_length" USERS.DAT
  gate_release
  wait_until "end of hgbell" eval '! alive $hgbell_pid'
  wait $hgbell_pid
  status=$?
  hgbell_pid=
  no_sanitizer_report "$err_file"
  [ "$status" -lt 128 ] || fail "hgbell died of signal $((status - 128)) when the file was shortened"
  expect_good_run "shortened under the scan"
  cmp -s RECENT.BBS "$work/cut/RECENT.BBS" || fail "the MONO bulletin is not that of the file as shortened"
  cmp -s RECENT.ANS "$work/cut/RECENT.ANS" || fail "the ANSI bulletin is not that of the file as shortened"
  note "hgbell $held; the host cut the file to $kept records and 100 bytes: $cut_callers of $whole_callers callers listed"
}

run_cases
