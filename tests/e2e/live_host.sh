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
summary=$("$make_user_file" --records "$records" --today-share 0.0001 --date "$today" --seed 3 --output USERS.DAT 2>&1) ||
  fail "make_user_file: $summary"
callers=$(sed -n 's/.* records, \([0-9]*\) calling on .*/\1/p' <<<"$summary")
[ -n "$callers" ] || fail "no caller count in: $summary"
write_config "Live BBS" "Sid Sysop" Sid "Cora Cosysop" Cora USERS.DAT RECENT.BBS RECENT.ANS R Y
inode=$(stat -c %i USERS.DAT)
users=$(realpath USERS.DAT)

"$host_writer" USERS.DAT "$today" go stop >writer.txt 2>&1 &
writer=$!
on_exit "touch '$work/stop'; kill $writer 2>/dev/null"

started=$(date +%s%N)
"$hgbell" >out.txt 2>err.txt </dev/null &
pid=$!
on_exit "kill -KILL $pid 2>/dev/null"

# Start the writer once hgbell has the user file open and has read from it,
# that is once it has taken the record count.
counted=no
for _ in $(seq 1 20000); do
  if [ "$counted" = no ] && ls -l /proc/$pid/fd 2>/dev/null | grep -qF -- "-> $users"; then
    read_before=$(sed -n 's/^rchar: //p' /proc/$pid/io 2>/dev/null)
    counted=opened
  elif [ "$counted" = opened ]; then
    read_now=$(sed -n 's/^rchar: //p' /proc/$pid/io 2>/dev/null)
    if [ -z "$read_now" ] || [ "$read_now" -gt "${read_before:-0}" ]; then
      touch go
      counted=yes
      break
    fi
  fi
  kill -0 $pid 2>/dev/null || break
done
[ "$counted" = yes ] || fail "hgbell ended before the writer could start ($counted); make the user file larger"

# Bounded wait for hgbell.
for _ in $(seq 1 1200); do
  kill -0 $pid 2>/dev/null || break
  sleep 0.1
done
if kill -0 $pid 2>/dev/null; then
  kill -KILL $pid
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

grep -qE 'AddressSanitizer|runtime error:' err.txt && { cat err.txt; fail "sanitizer report"; }
[ "$writer_status" -eq 0 ] || fail "host_writer: $(cat writer.txt)"
[ "$overlapped" = yes ] || fail "the writer wrote nothing while hgbell ran; make the user file larger"
expect_good_run live_host
count=$("$check_bulletins" | sed -n 's/.*count \([0-9]*\)/\1/p')
[ "$count" = "$callers" ] || fail "the bulletin counts $count callers, the file held $callers when counted"
grep -q 'LATE CALLER' RECENT.BBS RECENT.ANS && fail "an appended record was listed"
[ "$(stat -c %i USERS.DAT)" = "$inode" ] || fail "the user file was replaced"
size=$(stat -c %s USERS.DAT)
note "$records records scanned in $elapsed_ms ms while the host wrote: $(cat writer.txt)"
note "the file grew from $((records * 256)) to $size bytes; $callers callers listed as counted"
echo "PASS"
