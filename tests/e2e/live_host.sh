#!/usr/bin/env bash
# A live host: while hgbell scans a large user file, a second process
# (host_writer) keeps appending records to it and rewriting records in
# place. hgbell must finish, within a time limit, with a correct run; it
# must not read the records appended after it counted them (each of them
# lacks a NUL, so reading one would end the run on the error screen); and
# it must never write the user file: the writer finds it holding exactly
# what the writer wrote, under the same inode.
source "$(dirname "$0")/support/reliability.bash"
cd "$work"
today=$(date +%m/%d/%y)
records=${HGBELL_LIVE_RECORDS:-400000}
summary=$("$make_user_file" --records "$records" --today-share 0.0001 --date "$today" --seed 3 --output pristine.dat 2>&1) ||
  fail "make_user_file: $summary"
callers=$(sed -n 's/.* records, \([0-9]*\) calling on .*/\1/p' <<<"$summary")
[ -n "$callers" ] || fail "no caller count in: $summary"
write_config "Live BBS" "Sid Sysop" Sid "Cora Cosysop" Cora USERS.DAT RECENT.BBS RECENT.ANS R Y

# Whatever ends the script, neither process outlives it.
on_exit 'kill -KILL ${writer_pid:-} ${hgbell_pid:-} 2>/dev/null'

# Bytes a process has read so far (rchar of /proc/PID/io), by builtins only.
read_chars() {
  local key value
  while read -r key value; do
    [ "$key" = rchar: ] && { echo "$value"; return; }
  done </proc/$1/io 2>/dev/null
}

# One run against the live host; every check holds on every attempt.
# Sets $overlapped when the writer appended while hgbell still ran.
attempt() {
  rm -f go go.writing stop hgbw*.dat RECENT.BBS RECENT.ANS
  cp pristine.dat USERS.DAT
  local inode users writer pid counted read_before read_now started status writer_status size
  inode=$(stat -c %i USERS.DAT)
  users=$(realpath USERS.DAT)

  "$host_writer" USERS.DAT "$today" go stop >writer.txt 2>&1 &
  writer=$!
  writer_pid=$writer
  started=$(date +%s%N)
  "$hgbell" >"$out_file" 2>"$err_file" </dev/null &
  pid=$!
  hgbell_pid=$pid

  # Appending starts once hgbell has the user file open and has read from
  # it, that is once it has taken the record count. Only shell builtins in
  # this loop, so it reacts within microseconds.
  counted=no
  for ((spin = 0; spin < 2000000; spin++)); do
    if [ "$counted" = no ]; then
      for fd in /proc/$pid/fd/*; do
        if [[ $fd -ef $users ]]; then
          read_before=$(read_chars $pid)
          counted=opened
          break
        fi
      done
    else
      read_now=$(read_chars $pid)
      if [ -z "$read_now" ] || [ "$read_now" -gt "${read_before:-0}" ]; then
        touch go
        counted=yes
        break
      fi
    fi
    [ -d /proc/$pid ] || break
  done

  # Bounded wait for hgbell.
  for _ in $(seq 1 1200); do
    kill -0 $pid 2>/dev/null || break
    sleep 0.1
  done
  if kill -0 $pid 2>/dev/null; then
    kill -KILL $pid
    touch stop
    fail "hgbell still running after 120 s"
  fi
  wait $pid
  status=$?
  elapsed_ms=$(( ($(date +%s%N) - started) / 1000000 ))
  overlapped=no
  [ -e go.writing ] && overlapped=yes
  touch stop
  wait $writer
  writer_status=$?

  grep -qE 'AddressSanitizer|runtime error:' "$err_file" && { cat "$err_file"; fail "sanitizer report"; }
  [ "$writer_status" -eq 0 ] || fail "host_writer: $(cat writer.txt)"
  expect_good_run live_host
  count=$("$check_bulletins" | sed -n 's/.*count \([0-9]*\)/\1/p')
  [ "$count" = "$callers" ] || fail "the bulletin counts $count callers, the file held $callers when counted"
  grep -q 'LATE CALLER' RECENT.BBS RECENT.ANS && fail "an appended record was listed"
  [ "$(stat -c %i USERS.DAT)" = "$inode" ] || fail "the user file was replaced"
  size=$(stat -c %s USERS.DAT)
  note "$records records scanned in $elapsed_ms ms while the host wrote: $(cat writer.txt)"
  note "the file grew from $((records * 256)) to $size bytes; $callers callers listed as counted; appends during the scan: $overlapped"
}

# A loaded machine may let hgbell finish before the writer's first append;
# such a run still has to be correct, and another attempt is made.
for try in 1 2 3 4 5; do
  attempt
  [ "$overlapped" = yes ] && break
done
[ "$overlapped" = yes ] || fail "in $try attempts the writer never appended while hgbell ran"
echo "PASS"
