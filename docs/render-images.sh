#!/usr/bin/env bash
# Regenerates the pictures in docs/images/ from a real session on a made-up
# board: the setup interview typed into an 80 x 25 tmux pane, the run that
# follows, both bulletins, and the error screen. The user file has a fixed
# seed and the clock is pinned with faketime, so the same build gives the
# same pictures.
#
#   bash docs/render-images.sh <build-dir>      (or: make docs)
#
# Needs ansilove, tmux, faketime, iconv and perl. Pane captures are UTF-8
# text with tmux's own colour sequences; they are turned into CP437 ANSI
# files (one full colour sequence per change, CR LF lines) for ansilove.
set -euo pipefail

if [[ $# -ne 1 ]]; then
  echo "usage: bash docs/render-images.sh <build-dir>" >&2
  exit 2
fi
build=$(cd "$1" && pwd)
repo=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
images=$repo/docs/images
hgbell=$build/hgbell
generator=$build/make_user_file

fail() {
  echo "render-docs: $*" >&2
  exit 1
}
for tool in ansilove tmux faketime iconv perl; do
  command -v "$tool" >/dev/null || fail "$tool is not installed (apt-get install $tool)"
done
for program in "$hgbell" "$generator"; do
  [[ -x $program ]] || fail "$program is missing; build first (make)"
done

# Byte-wise text handling, one time zone, one pinned moment (the clock runs
# on from there, so the error screen's pause still ends).
export LC_ALL=C TZ=UTC
today=11/14/26
moment='@2026-11-14 21:30:00'

work=$(mktemp -d)
socket=hgbell-docs-$$
trap 'tmux -L "$socket" kill-server 2>/dev/null || true; rm -rf "$work"' EXIT

# ---- the board -------------------------------------------------------------

board=$work/board
mkdir -p "$board"
"$generator" --records 40 --today-share 0.3 --new-share 0.25 --date "$today" --seed 1987 \
  --sysop "Rowan Harrowgate" --quirks --output "$board/USERS.DAT" >"$work/generator.log" 2>&1 ||
  fail "make_user_file failed: $(cat "$work/generator.log")"

# The text of a NUL-terminated field of a 256-byte user record.
field() {
  local record=$1 offset=$2 width=$3
  dd if="$board/USERS.DAT" bs=1 skip=$(((record - 1) * 256 + offset)) count="$width" status=none |
    tr '\0' '\n' | head -n 1
}

# The ten answers typed into setup: the SysOp is record 1, the user in
# record 2 stands in as Co-SysOp; the paths are relative to the board.
answers=("Harrowgate Nights BBS" "Rowan Harrowgate" "$(field 1 200 31)" "$(field 2 0 31)" "$(field 2 200 31)"
  USERS.DAT BULLET8.BBS BULLET8.ANS A Y)
for answer in "${answers[@]}"; do
  [[ $answer != *'"'* ]] || fail "answer '$answer' holds a double quote; pick another seed"
done

# ---- tmux and the capture converter ----------------------------------------

# Starts a command in a fresh 80 x 25 pane in a directory. The command's exit
# status lands in <dir>/status; the pane then stays as the program left it.
start_pane() {
  local dir=$1
  shift
  tmux -L "$socket" kill-server 2>/dev/null || true
  rm -f "$dir/status"
  printf '%q ' "$@" >"$work/command"
  printf '%s\necho $? >%q\nsleep 600\n' "$(cat "$work/command")" "$dir/status" >"$work/pane.sh"
  tmux -L "$socket" new-session -d -x 80 -y 25 -c "$dir" "bash $(printf '%q' "$work/pane.sh")"
}

# Waits until the pane's plain text holds a fixed string.
wait_for_text() {
  local text=$1
  for _ in $(seq 1 200); do
    tmux -L "$socket" capture-pane -p -t 0 | grep -qF -- "$text" && return 0
    sleep 0.05
  done
  fail "the pane never showed '$text':"$'\n'"$(tmux -L "$socket" capture-pane -p -t 0)"
}

wait_for_status() {
  local dir=$1
  for _ in $(seq 1 200); do
    [[ -s $dir/status ]] && return 0
    sleep 0.05
  done
  fail "the program in the pane did not end"
}

# Waits until the cursor stands at a row and column (1-based): the echo of
# what was typed is complete.
wait_for_cursor() {
  local row=$1 column=$2
  for _ in $(seq 1 200); do
    [[ $(tmux -L "$socket" display-message -p -t 0 '#{cursor_y} #{cursor_x}') == "$((row - 1)) $((column - 1))" ]] &&
      return 0
    sleep 0.05
  done
  fail "the cursor never reached row $row, column $column"
}

type_text() { tmux -L "$socket" send-keys -t 0 -l -- "$1"; }
press_enter() { tmux -L "$socket" send-keys -t 0 Enter; }

# Turns tmux's SGR sequences (which change only what changed, and use 90-97
# for bright colours) into complete PC-style ones: reset, bold for bright,
# blink, foreground 30-37, background 40-47.
sgr_to_pc() {
  perl -e '
    binmode STDIN; binmode STDOUT; local $/; my $s = <STDIN>;
    my ($fg, $bright, $bg, $blink) = (7, 0, 0, 0);
    $s =~ s{\e\[([0-9;]*)m}{
      my @p = length($1) ? split(/;/, $1) : (0);
      while (@p) {
        my $c = shift @p;
        if    ($c == 0)               { ($fg, $bright, $bg, $blink) = (7, 0, 0, 0) }
        elsif ($c == 1)               { $bright = 1 }
        elsif ($c == 22)              { $bright = 0 }
        elsif ($c == 5)               { $blink = 1 }
        elsif ($c == 25)              { $blink = 0 }
        elsif ($c >= 30 && $c <= 37)  { ($fg, $bright) = ($c - 30, 0) }
        elsif ($c == 39)              { ($fg, $bright) = (7, 0) }
        elsif ($c >= 90 && $c <= 97)  { ($fg, $bright) = ($c - 90, 1) }
        elsif ($c >= 40 && $c <= 47)  { $bg = $c - 40 }
        elsif ($c >= 100 && $c <= 107) { $bg = $c - 100 }
        elsif ($c == 49)              { $bg = 0 }
        elsif ($c == 38 || $c == 48)  { my $m = shift @p; splice @p, 0, ($m == 5 ? 1 : 3) }
      }
      "\e[0;" . ($bright ? "1;" : "") . ($blink ? "5;" : "") . "3${fg};4${bg}m"
    }ge;
    print $s;'
}

# Captures the pane as an ANSI file: CP437, CR LF, all 25 rows (the last one
# gets a blank so ansilove keeps the empty rows at the bottom) and, with a
# second argument "cursor", an underscore where the cursor stands.
capture_ansi() {
  local out=$1 with_cursor=${2:-} shown y x
  tmux -L "$socket" capture-pane -p -e -t 0 >"$work/capture.txt"
  [[ $(wc -l <"$work/capture.txt") -eq 25 ]] || fail "the capture is not 25 rows"
  {
    sgr_to_pc <"$work/capture.txt" | iconv -f UTF-8 -t CP437 | sed 's/$/\r/' | head -c -2
    printf '\033[0;37;40m \r\n'
    if [[ $with_cursor == cursor ]]; then
      read -r shown y x < <(tmux -L "$socket" display-message -p -t 0 '#{cursor_flag} #{cursor_y} #{cursor_x}')
      [[ $shown == 1 ]] || fail "the cursor is hidden while an answer is typed"
      printf '\033[%d;%dH\033[0;1;37;40m_' $((y + 1)) $((x + 1))
    fi
  } >"$out"
}

render() {
  local ansi=$1 png=$2
  ansilove -q -c 80 -o "$png" "$ansi" >/dev/null
  [[ -s $png ]] || fail "ansilove made no $png"
  echo "render-docs: $png"
}

mkdir -p "$images"

# ---- setup: question 1 and question 9 with an answer typed, then the end ----

# Where each question reads its answer: row and column.
input_row=(7 7 8 8 9 7 7 7 8 11)
input_column=(6 6 6 6 6 8 8 8 8 9)
start_pane "$board" faketime -f "$moment" "$hgbell" setup
for number in $(seq 1 10); do
  wait_for_text "Question $number of 10"
  answer=${answers[$((number - 1))]}
  row=${input_row[$((number - 1))]}
  column=${input_column[$((number - 1))]}
  wait_for_cursor "$row" "$column"
  type_text "$answer"
  wait_for_cursor "$row" $((column + ${#answer}))
  case $number in
    1) capture_ansi "$work/setup-question-1.ans" cursor ;;
    9) capture_ansi "$work/setup-question-9.ans" cursor ;;
  esac
  press_enter
done
wait_for_status "$board"
[[ $(cat "$board/status") == 0 ]] || fail "setup ended with status $(cat "$board/status")"
capture_ansi "$work/setup-done.ans"
expected=$(for answer in "${answers[@]}"; do printf '"%s"\r\n' "$answer"; done | od -c)
[[ $(od -c <"$board/hgbell.cfg") == "$expected" ]] || fail "setup wrote an unexpected hgbell.cfg"
render "$work/setup-question-1.ans" "$images/setup-screen.png"
render "$work/setup-question-9.ans" "$images/setup-question-9.png"
render "$work/setup-done.ans" "$images/setup-done.png"

# ---- the run on the configuration setup wrote ------------------------------

start_pane "$board" faketime -f "$moment" "$hgbell"
wait_for_status "$board"
[[ $(cat "$board/status") == 0 ]] || fail "the run ended with status $(cat "$board/status")"
capture_ansi "$work/run-screen.ans"
render "$work/run-screen.ans" "$images/run-screen.png"

for bulletin in BULLET8.BBS BULLET8.ANS; do
  [[ $(tail -c 9 "$board/$bulletin" | od -An -c | tr -s ' ') == ' @ P A U S E @ \r \n' ]] ||
    fail "$bulletin does not end with @PAUSE@ CR LF"
done
render "$board/BULLET8.ANS" "$images/bulletin-ansi.png"

# What a caller sees once the BBS has put in its date and call count and
# made its pause (the numbers here are made up; hgbell writes the macros).
sed -e "s|@SYSTEMDATE@|$today|" -e 's|@SYSTEMCALLSTODAY@|31|' -e 's|@PAUSE@||' \
  "$board/BULLET8.ANS" >"$work/shown.ans"
render "$work/shown.ans" "$images/bulletin-ansi-shown.png"

# ---- the error screen: a run in a folder without hgbell.cfg -----------------

empty=$work/empty
mkdir -p "$empty"
start_pane "$empty" faketime -f "$moment" "$hgbell"
wait_for_status "$empty"
[[ $(cat "$empty/status") == 1 ]] || fail "the run without hgbell.cfg ended with status $(cat "$empty/status")"
wait_for_text "hgbell: cannot open hgbell.cfg"
capture_ansi "$work/error-screen.ans"
render "$work/error-screen.ans" "$images/error-screen.png"

echo "render-docs: done"
