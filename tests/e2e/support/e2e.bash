# Sourced by every script in tests/e2e/, with the script's own arguments:
# <hgbell> <tests-dir> [SHARE]. Gives a fresh work directory (removed on
# exit, with whatever the script registered with on_exit), the case runner
# (run_cases), the helper programs built beside hgbell, the checks the cases
# share, the tmux pane of the terminal tests and the gate that holds hgbell
# at a chosen point (tests/harness/gate.c).
set -u
hgbell=$(realpath "$1")
tests_dir=$(realpath "$2")
# SHARE K/N: a script whose cases are many alike (the system-call sweep)
# takes only every Nth, from the Kth (in_share), so that ctest can run the
# shares side by side.
share=${3:-1/1}
share_part=${share%/*}
share_count=${share#*/}
in_share() { (($1 % share_count == share_part - 1)); }
bin=$(dirname "$hgbell")
make_user_file=$bin/make_user_file
check_bulletins=$bin/check_bulletins
host_writer=$bin/host_writer
gate_lib=$bin/libhgbell_gate.so
# The version the program should show: the project's (tests/CMakeLists.txt
# passes it in); the program's own word for it when a script is run by
# hand. version_pattern is the same as a regular expression.
version=${HGBELL_VERSION:-$("$hgbell" --version 2>/dev/null | tr -d '\r' | sed -n 's/^hgbell //p')}
version_pattern=${version//./\\.}
work=$(mktemp -d /tmp/hgbell-e2e-XXXXXX)
# hgbell's output goes here, outside any directory a case may fill up.
out_file=$work/out.txt
err_file=$work/err.txt
cleanup_actions=(":")
on_exit() { cleanup_actions+=("$1"); }
run_cleanup() {
  local action
  cd /
  for action in "${cleanup_actions[@]}"; do eval "$action"; done
  rm -rf "$work"
}
trap run_cleanup EXIT

# A sanitizer report must not pass for the error screen's status 1.
export ASAN_OPTIONS="${ASAN_OPTIONS:-}:exitcode=86"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-}:exitcode=86:print_stacktrace=1"

# How long a wait may last before it counts as a hang. Only a guard: no
# check depends on how fast anything runs.
patience=${HGBELL_E2E_PATIENCE:-60}

# fail shows the screen too while a tmux pane is open.
fail() {
  echo "FAIL: $*"
  [ -z "${case_reason:-}" ] || printf 'FAIL %s\n' "$*" >>"$case_reason"
  if [ -n "${sock:-}" ] && tmux -L "$sock" has-session 2>/dev/null; then
    echo "--- screen (cursor at row,column $(tm display -p -t 0 '#{cursor_y},#{cursor_x}'), 0-based):"
    pane
  fi
  exit 1
}
note() { echo "  $*"; }
# A script that cannot run here says why and exits 77, which ctest reports
# as skipped.
skip() {
  echo "SKIPPED: $*"
  [ -z "${case_reason:-}" ] || printf 'SKIP %s\n' "$*" >>"$case_reason"
  exit 77
}

# --- Cases.

# run_cases: runs each case of the script, a function case_NAME, in the
# order the script defines them, each in a subshell of its own that starts
# in a fresh $work (with its own out_file, err_file and on_exit actions),
# so that one case's failure neither ends nor disturbs the next. Prints
# "case NAME: ok", "skipped (why)" or "FAILED (why)" for each, and exits 1
# if any failed, 77 if every one was skipped, else 0. HGBELL_E2E_CASES,
# names separated by blanks, runs only those. A script that cannot run at
# all skips before its cases, as before.
run_cases() {
  local names=() name rc why failed=() passed=0 skipped=0
  mapfile -t names < <(sed -n 's/^case_\([A-Za-z0-9_]*\)() *{.*/\1/p' "$0")
  [ "${#names[@]}" -gt 0 ] || fail "no case_NAME function in $0"
  for name in "${names[@]}"; do
    [ -z "${HGBELL_E2E_CASES:-}" ] || [[ " $HGBELL_E2E_CASES " == *" $name "* ]] || continue
    (
      case_reason=$work/.case-$name
      : >"$case_reason"
      case_name=$name
      work=$(mktemp -d /tmp/hgbell-e2e-XXXXXX)
      out_file=$work/out.txt
      err_file=$work/err.txt
      trap run_cleanup EXIT
      cd "$work" || exit 1
      "case_$name"
    )
    rc=$?
    why=$(head -n 1 "$work/.case-$name" 2>/dev/null)
    rm -f "$work/.case-$name"
    # A fail inside $(...) ends only that: its reason still fails the case.
    if [ "$rc" -eq 0 ] && [[ "$why" == FAIL* ]]; then rc=1; fi
    if [ "$rc" -eq 0 ]; then
      echo "case $name: ok"
      passed=$((passed + 1))
    elif [ "$rc" -eq 77 ]; then
      echo "case $name: skipped (${why#SKIP })"
      skipped=$((skipped + 1))
    else
      why=${why#FAIL }
      echo "case $name: FAILED (${why:-exit status $rc})"
      failed+=("$name")
    fi
  done
  if [ "${#failed[@]}" -gt 0 ]; then
    echo "FAILED: ${failed[*]}"
    exit 1
  fi
  [ "$passed" -gt 0 ] || [ "$skipped" -eq 0 ] || exit 77
  [ "$passed" -gt 0 ] || fail "no case matched HGBELL_E2E_CASES=${HGBELL_E2E_CASES:-}"
  echo PASS
  exit 0
}
# native_only WHAT: skips the script under an emulator (qemu-user, for a
# cross build), which cannot give WHAT.
native_only() {
  [ -z "${HGBELL_E2E_EMULATOR:-}" ] || skip "$1 cannot be had under ${HGBELL_E2E_EMULATOR%% *}"
}
# require TOOL [PACKAGE]: skips the script when TOOL is not installed.
require() {
  command -v "$1" >/dev/null || skip "$1 is not installed${2:+ (Debian package $2)}"
}

# wait_until WHAT COMMAND...: polls until COMMAND succeeds; fails after
# $patience seconds, as a hang.
wait_until() {
  local what=$1
  shift
  local deadline=$((EPOCHSECONDS + patience))
  until "$@"; do
    ((EPOCHSECONDS < deadline)) || fail "no $what within $patience s"
    sleep 0.02
  done
}

# alive PID: the process runs (an ended child that is not yet waited for
# still answers kill -0).
alive() {
  local stat
  read -r stat 2>/dev/null </proc/"$1"/stat || return 1
  stat=${stat##*) }
  [ "${stat%% *}" != Z ]
}

# signal_taken PID SIGNO: the signal sent to PID is no longer pending (its
# handler has it), or PID blocks it; what a test waits for, instead of a
# pause, before it looks at what the signal did.
signal_taken() {
  local bit=$((1 << ($2 - 1))) key value pending=0 blocked=0
  while read -r key value; do
    case $key in
      SigPnd: | ShdPnd:) pending=$((pending | 16#$value)) ;;
      SigBlk:) blocked=$((16#$value)) ;;
    esac
  done </proc/"$1"/status || return 1
  ((!(pending & bit) || (blocked & bit)))
}

# write_config BOARD SYSOP SYSOP_ALIAS COSYSOP COSYSOP_ALIAS USERS MONO ANSI SEARCH SYSOPS
# writes hgbell.cfg as setup does: ten quoted lines ending in CR LF.
write_config() {
  : >hgbell.cfg
  local value
  for value in "$@"; do printf '"%s"\r\n' "$value" >>hgbell.cfg; done
}

# A sanitizer report in standard error fails the script.
no_sanitizer_report() {
  if grep -qE 'AddressSanitizer|runtime error:|LeakSanitizer' "$1"; then
    cat "$1"
    fail "sanitizer report"
  fi
}

# posix_lines FILE...: the Windows build ends each line it writes to a file
# or a pipe in CR LF; every line of each FILE must, and is made an LF line
# as the POSIX build writes it, for the checks that follow. Nothing to do
# for the POSIX build.
posix_lines() {
  [ "${HGBELL_E2E_TARGET:-}" = windows ] || return 0
  local file
  for file in "$@"; do
    [ -s "$file" ] || continue
    if LC_ALL=C grep -qv $'\r$' "$file" || [ "$(tail -c 1 "$file" | od -An -tx1 | tr -d ' ')" != 0a ]; then
      fail "a line of $(basename "$file") does not end in CR LF: $(LC_ALL=C grep -nv $'\r$' "$file" | head -n 3)"
    fi
    sed -i 's/\r$//' "$file"
  done
}

# run_hgbell [SECONDS] [ARGS...]: runs hgbell in the current directory with
# plain output; sets $status. A hang ends at the time limit (status 124).
run_hgbell() {
  local limit=${1:-60}
  shift || true
  timeout -k 5 "$limit" "$hgbell" "$@" >"$out_file" 2>"$err_file" </dev/null
  status=$?
  posix_lines "$out_file" "$err_file"
  no_sanitizer_report "$err_file"
  [ "$status" -ne 124 ] && [ "$status" -ne 137 ] || fail "hgbell hung (killed after $limit s)"
  [ "$status" -lt 128 ] || fail "hgbell died of signal $((status - 128))"
  [ "$status" -ne 86 ] || fail "sanitizer exit"
}

expect_error_screen() {
  [ "$status" -eq 1 ] || fail "$1: status $status, expected the error screen's 1 (stdout: $(tail -n3 "$out_file"))"
  grep -qx 'ERROR: Please check HGBELL.CFG file for errors.' "$out_file" || fail "$1: no error screen: $(cat "$out_file")"
  grep -q '^hgbell: ' "$err_file" || fail "$1: no cause on standard error"
}

# no_temporary_files [DIR...]: temporary files of unfinished replacements
# are named .<name>.hgbell-<n>; none may be left below DIR (.).
no_temporary_files() {
  local left
  left=$(find "${@:-.}" -name '.*.hgbell-*' 2>/dev/null)
  [ -z "$left" ] || fail "${case_name:+$case_name: }temporary files left: $left"
}

# no_work_files WHAT: no work file is left in the current directory.
no_work_files() {
  local left
  left=$(find . -maxdepth 1 -name 'hgbw*.dat')
  [ -z "$left" ] || fail "$1: work files left: $left"
}

expect_good_run() {
  [ "$status" -eq 0 ] || fail "$1: status $status (stderr: $(cat "$err_file"))"
  local shape
  shape=$("$check_bulletins") || fail "$1: $shape"
  no_work_files "$1"
  no_temporary_files .
  note "$1: $shape"
}

# keep FILE...: remembers the files' bytes; unchanged FILE... compares them.
keep() {
  local file
  for file in "$@"; do cp -p -- "$file" "$file.kept"; done
}
unchanged() {
  local file
  for file in "$@"; do cmp -s -- "$file" "$file.kept" || fail "$file changed"; done
}

# --- Boards.

# golden_fixtures: $fixtures, a copy of the checked-in board of 300 users
# (tests/e2e/fixtures/board) whose expected bulletins have this version in
# place of @VERSION@, so that a new version changes no fixture.
golden_fixtures() {
  local file
  fixtures=$work/fixtures
  mkdir -p "$fixtures" && cp "$tests_dir"/e2e/fixtures/board/* "$fixtures/" || exit 1
  for file in "$fixtures"/*.expected.*; do LC_ALL=C sed -i "s/@VERSION@/$version/g" "$file" || exit 1; done
}

# pin_clock WHEN: at_date becomes the words that start a command with its
# clock set to WHEN and running on: faketime's library preloaded straight.
# Not the faketime command: it makes a semaphore named by its process ID,
# which a run killed by a test leaves behind, and a later faketime that gets
# the same ID then fails ("sem_open: File exists") before it runs anything.
pin_clock() {
  faketime_lib=$(ls /usr/lib/"$(uname -m)"-*/faketime/libfaketime.so.1 2>/dev/null | head -n1)
  [ -n "$faketime_lib" ] || skip "no libfaketime.so.1 (Debian package libfaketime)"
  at_date=(env "LD_PRELOAD=$faketime_lib" "FAKETIME=@$1")
}

# golden_board: the golden fixtures, whose bulletins are compared byte for
# byte with what a run writes: sets $fixtures, pins the date for run()
# (at_date), and gives new_board CONFIG, a fresh board folder with that
# configuration, entered. The Windows build's clock is pinned by the same
# faketime, through the preload beside hgbell.exe (tests/harness/wine_clock.c).
golden_board() {
  golden_fixtures
  wine_clock
  when='2025-03-14 23:50:00'
  pin_clock "$when"
}
run() { timeout 60 "${at_date[@]}" "$hgbell" "$@"; }

# wine_clock: for the Windows build, skips the script unless the preload
# that moves wine32's clock as faketime says was built (with gcc -m32).
wine_clock() {
  [ "${HGBELL_E2E_TARGET:-}" = windows ] || return 0
  [ -f "$bin/libhgbell_wine_clock.so" ] ||
    skip "no preload to pin wine32's clock at $bin/libhgbell_wine_clock.so (a 32-bit gcc: Debian package gcc-i686-linux-gnu)"
}
new_board() {
  rm -rf "$work/board" && mkdir "$work/board" && cd "$work/board" || exit 1
  cp "$fixtures/USERS.DAT" . && cp "$fixtures/$1.cfg" hgbell.cfg
}

# busy_board: a board of 2,000 users, 300 of them calling today, in the work
# folder, entered; its pair of bulletins as one run alone writes them is
# kept as single.bbs and single.ans.
busy_board() {
  cd "$work" || exit 1
  "$make_user_file" --records 2000 --today-share 0.15 --date "$(date +%m/%d/%y)" --seed 11 --output USERS.DAT \
    >/dev/null 2>&1 || fail "make_user_file"
  write_config "Busy BBS" "Sid Sysop" Sid "Cora Cosysop" Cora USERS.DAT RECENT.BBS RECENT.ANS R Y
  run_hgbell
  expect_good_run "a single run"
  cp RECENT.BBS single.bbs
  cp RECENT.ANS single.ans
}

# two_nodes: two nodes' folders, $work/bbs/node1 and node2, whose
# configurations name one user file ($work/bbs/USERS.DAT, of 500 users) and
# one pair of bulletins, in $display ($work/bbs/display), under their own
# board names; each node's pair as one run alone writes it is kept as
# $work/node<n>.bbs and .ans. pair_of N: the pair in $display is node N's.
two_nodes() {
  display=$work/bbs/display
  mkdir -p "$work/bbs/node1" "$work/bbs/node2" "$display"
  "$make_user_file" --records 500 --today-share 0.2 --date "$(date +%m/%d/%y)" --seed 3 --output "$work/bbs/USERS.DAT" \
    >/dev/null 2>&1 || fail "make_user_file"
  local node
  for node in 1 2; do
    cd "$work/bbs/node$node" || fail "cd"
    write_config "Node $node BBS" "Sid Sysop" Sid "Cora Cosysop" Cora ../USERS.DAT ../display/B.BBS ../display/B.ANS R Y
    run_hgbell
    [ "$status" -eq 0 ] || fail "node $node alone: status $status: $(cat "$err_file")"
    cp "$display/B.BBS" "$work/node$node.bbs"
    cp "$display/B.ANS" "$work/node$node.ans"
  done
  ! cmp -s "$work/node1.bbs" "$work/node2.bbs" || fail "the two nodes' bulletins do not differ"
}
pair_of() { cmp -s "$display/B.BBS" "$work/node$1.bbs" && cmp -s "$display/B.ANS" "$work/node$1.ans"; }

# --- The terminal: a tmux pane of 80 x 25.

# terminal_script FILE COMMAND_LINE [TEXT]: a script for a pane that runs
# COMMAND_LINE (shell words, redirections allowed) and records, each file
# whole once it appears: the terminal settings before and after (stty -g
# into stty.before, stty.after), the program's process id (pid) and its
# status (status); then it prints TEXT, if given, on a line of its own
# and keeps the pane open.
terminal_script() {
  cat >"$1" <<SH
stty -g >stty.before.tmp && mv stty.before.tmp stty.before
bash -c 'echo \$\$ >pid.tmp && mv pid.tmp pid && exec "\$0" "\$@"' $2
echo \$? >status.tmp && mv status.tmp status
stty -g >stty.after.tmp && mv stty.after.tmp stty.after
${3:+printf '%s\\r\\n' $(printf %q "$3")}
exec sleep 600
SH
}

# tmux_start NAME DIR SCRIPT: a tmux server of its own for NAME (ended on
# exit; an earlier one of that name first) with one pane of 80 x 25 running
# `bash SCRIPT` in DIR. The helpers below address it.
tmux_sockets=()
on_exit 'for s in "${tmux_sockets[@]}"; do tmux -L "$s" kill-server 2>/dev/null; done'
tmux_start() {
  sock="hgbell-e2e-$$-$1"
  tmux_sockets+=("$sock")
  tmux -L "$sock" kill-server 2>/dev/null
  tmux -L "$sock" new-session -d -x 80 -y 25 -c "$2" "bash $3" || fail "tmux did not start"
}
tmux_stop() {
  tmux -L "$sock" kill-server 2>/dev/null
  sock=""
}
tm() { tmux -L "$sock" "$@"; }
pane() { tm capture-pane -p -t 0; }
pane_colours() { tm capture-pane -p -e -t 0; }
row() { pane | sed -n "${1}p"; }
keys() {
  if [ "${HGBELL_E2E_TARGET:-}" != windows ]; then
    tm send-keys -t 0 "$@"
    return
  fi
  # wine's console on a terminal knows Home and End only as ESC [ H and
  # ESC [ F, not as tmux sends them (ESC [ 1 ~, ESC [ 4 ~): it would give the
  # program a key without a code. These two forms reach the program as the
  # Home and End keys of a Windows console.
  local key
  for key in "$@"; do
    case $key in
      Home) tm send-keys -t 0 -l $'\e[H' ;;
      End) tm send-keys -t 0 -l $'\e[F' ;;
      *) tm send-keys -t 0 "$key" ;;
    esac
  done
}
type_text() { tm send-keys -t 0 -l -- "$1"; }
# Checks of the pane. What a program writes reaches the screen a moment
# later, so each check waits for its state; a wrong one fails after
# $patience seconds.
row_is() { [ "$(row "$1")" = "$2" ]; }
expect_row() { wait_until "row $1 as '$2'" row_is "$1" "$2"; }
# The row shows TEXT right after the colour's SGR (tmux marks each change).
colour_at() { pane_colours | sed -n "${1}p" | grep -qF -- $'\e['"$2m$3"; }
expect_colour() { wait_until "'$3' in colour $2 on row $1" colour_at "$1" "$2" "$3"; }
cursor_at() { [ "$(tm display -p -t 0 '#{cursor_y},#{cursor_x}')" = "$1,$2" ]; }
expect_cursor() { wait_until "the cursor at row,column $1,$2 (0-based)" cursor_at "$1" "$2"; }

# --- The gate (tests/harness/gate.c), preloaded into hgbell.

# gate SETTING...: sets $gated to the words that start a command under the
# gate with these HGBELL_GATE_* settings, and gives it a fresh FIFO and
# marker for its hold.
gate_count=0
gate() {
  native_only "a library preloaded into the target's program (the gate)"
  [ -f "$gate_lib" ] || fail "no gate at $gate_lib (it is built with the tests)"
  gate_count=$((gate_count + 1))
  mkdir -p "$work/.gate"
  gate_fifo=$work/.gate/$gate_count.fifo
  gate_held=$work/.gate/$gate_count.held
  mkfifo "$gate_fifo" || fail "mkfifo $gate_fifo"
  [ -z "${gate_fd:-}" ] || exec {gate_fd}>&-
  # Open at both ends here, so that releasing never waits for a reader.
  exec {gate_fd}<>"$gate_fifo"
  gated=(env "LD_PRELOAD=$gate_lib" "HGBELL_GATE_FIFO=$gate_fifo" "HGBELL_GATE_HELD=$gate_held" "$@")
}
# gate_words: $gated as one line of shell words, for a script.
gate_words() { printf '%q ' "${gated[@]}"; }
# gate_wait_held PID: waits until the gated program PID holds at the gate;
# prints where it holds.
gate_wait_held() {
  wait_until "hold at the gate" gate_is_held "$1"
  cat "$gate_held"
}
gate_is_held() {
  [ -e "$gate_held" ] && return 0
  alive "$1" || fail "the program ended without holding at the gate"
  return 1
}
gate_release() { printf x >&"$gate_fd"; }
