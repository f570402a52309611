# Sourced by the watch's end-to-end scripts, after e2e.bash: a board
# folder, callers added to it, a watch started on faketime's clock (the
# library preloaded straight into hgbell, so that the test's signals and
# its status are hgbell's own), the pair waited for, and the watch stopped.
windows() { [ "${HGBELL_E2E_TARGET:-}" = windows ]; }
# How long a change may take to reach the bulletins before it counts as
# lost: the watch needs about two looks; this is only a guard.
settle_limit=${HGBELL_E2E_SETTLE:-8}
# board DIR [DATE]: a board of 300 users, 30 of them calling on DATE
# ($day), entered.
board() {
  mkdir -p "$work/$1" && cd "$work/$1" || exit 1
  "$make_user_file" --records 300 --today-share 0.1 --date "${2:-$day}" --seed 5 --output USERS.DAT >/dev/null 2>&1 ||
    fail "make_user_file"
  write_config "Watch BBS" "Sid Sysop" Sid "Cora Cosysop" Cora USERS.DAT RECENT.BBS RECENT.ANS R Y
}
# add_callers N DATE: appends N users whose last call was on DATE.
add_callers() {
  "$make_user_file" --records "$1" --today-share 1 --date "$2" --seed "$RANDOM" --output - 2>/dev/null >>USERS.DAT ||
    fail "make_user_file"
}
# The faketime library, preloaded straight into hgbell: the faketime
# command would stand between the test and hgbell's signals and status.
faketime_lib=$(ls /usr/lib/"$(uname -m)"-*/faketime/libfaketime.so.1 2>/dev/null | head -n1)
[ -n "$faketime_lib" ] || skip "no libfaketime.so.1 (Debian package libfaketime)"
# (Under wine the script that runs hgbell.exe puts the preload that reaches
# wine's clock in its place.)
wine_clock
# start_watch WHEN [WORDS...]: hgbell --watch in the current folder, the
# clock started at WHEN (now when empty), under WORDS (the gate) if given.
# At the end, every watch still this script's child: one waited for has
# given up its PID, which another process may have by now (with many suites
# at once, as in CI, PIDs come round again within minutes).
watch_pids=()
own_child() {
  local stat
  read -r stat 2>/dev/null </proc/"$1"/stat || return 1
  stat=${stat##*) }
  stat=${stat#* }
  [ "${stat%% *}" = "$$" ]
}
on_exit 'for p in "${watch_pids[@]}"; do ! own_child "$p" || kill -KILL "$p" 2>/dev/null; done'
start_watch() {
  local when=$1
  shift
  local clock=()
  [ -z "$when" ] || clock=(env "LD_PRELOAD=$faketime_lib" "FAKETIME=@$when" FAKETIME_DONT_RESET=1)
  # Every signal as a terminal's job has it: a script's background job
  # starts with SIGINT and SIGQUIT ignored, which the watch would keep.
  if windows; then
    # The lines as the POSIX build ends them, for the checks; as written, in
    # CR LF, in watch.crlf.out and .err.
    env --default-signal "$@" "${clock[@]}" "$hgbell" --watch > >(tee watch.crlf.out | sed -u 's/\r$//' >watch.out) \
      2> >(tee watch.crlf.err | sed -u 's/\r$//' >watch.err) </dev/null &
  else
    env --default-signal "$@" "${clock[@]}" "$hgbell" --watch >watch.out 2>watch.err </dev/null &
  fi
  watch_pid=$!
  watch_pids+=("$watch_pid")
}
# The pair as check_bulletins gives it ("rows N count C"), once whole.
pair() { "$check_bulletins" 2>/dev/null; }
pair_is() { [ "$(pair)" = "$1" ]; }
# expect_pair WHAT SHAPE: the pair comes to SHAPE within $settle_limit s;
# says how long it took.
expect_pair() {
  local start=$EPOCHREALTIME
  local deadline=$((EPOCHSECONDS + settle_limit))
  until pair_is "$2"; do
    alive "$watch_pid" || fail "$1: the watch ended: $(cat watch.err)"
    ((EPOCHSECONDS <= deadline)) || fail "$1: no pair '$2' within $settle_limit s: $(pair); $(tail -n2 watch.out)"
    sleep 0.05
  done
  note "$1: '$2' after $(bc <<<"scale=1; ($EPOCHREALTIME - $start) / 1") s"
}
# stop_watch SIGNAL STATUS: the watch ends on SIGNAL with STATUS, within
# $settle_limit s, leaving no work or temporary file.
stop_watch() {
  local start=$EPOCHREALTIME
  kill -"$1" "$watch_pid"
  local deadline=$((EPOCHSECONDS + settle_limit))
  while alive "$watch_pid"; do
    ((EPOCHSECONDS <= deadline)) || fail "SIG$1: the watch still runs after $settle_limit s"
    sleep 0.02
  done
  wait "$watch_pid"
  local status=$?
  [ "$status" -eq "$2" ] || fail "SIG$1: status $status, expected $2 ($(cat watch.err))"
  no_work_files "SIG$1"
  no_temporary_files .
  no_sanitizer_report watch.err
  note "SIG$1: status $status after $(bc <<<"scale=2; ($EPOCHREALTIME - $start) / 1") s, nothing left"
}

