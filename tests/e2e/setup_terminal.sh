#!/usr/bin/env bash
# Setup on a terminal (tmux at 80 x 25), driven by keys: the question
# screens, line editing, the double-quote note, the bytes of hgbell.cfg;
# Ctrl-C in the middle leaves the old configuration and the terminal as they
# were; keys typed ahead are kept; on a UTF-8 terminal typed text becomes
# code page 437, one character a cell, and a character it lacks is refused;
# so in the C locale and, from its own, in one of a byte a character.
source "$(dirname "$0")/support/e2e.bash"
require tmux tmux
repeat() { printf "%${2}s" "" | tr ' ' "$1"; }
blanks() { printf "%${1}s" ""; }

# Polls until the screen shows the text.
shows() {
  pane | grep -qF -- "$1" && return 0
  tm has-session 2>/dev/null || fail "the tmux session is gone"
  return 1
}
wait_for() { wait_until "'$1' on the screen" shows "$1"; }
wait_file() { wait_until "$1" test -e "$1"; }

# Runs hgbell with the given command-line words in a new pane at 80 x 25;
# a wrapper records the terminal settings before and after, and the status.
# $locale, when set, is the program's LC_ALL.
start() {
  local dir=$1
  shift
  terminal_script "$dir/run.sh" "${locale:+env LC_ALL=$locale }$(printf %q "$hgbell") $*"
  tmux_start "$(basename "$dir")" "$dir" run.sh
}
# finished DIR [STATUS]: the program in DIR ended with STATUS (0).
finished() {
  wait_file "$1/status"
  wait_file "$1/stty.after"
  [ "$(cat "$1/status")" = "${2:-0}" ] || fail "exit status $(cat "$1/status"), expected ${2:-0}"
  cmp -s "$1/stty.before" "$1/stty.after" ||
    fail "terminal settings changed: $(cat "$1/stty.before") / $(cat "$1/stty.after")"
}
answer() {
  wait_for "Question $1 of 10"
  type_text "$2"
  keys Enter
}

header="     Enter required data when prompted below to create your HGBELL.CFG file."

# file_answers FILE: answers for setup in FILE, and the hgbell.cfg they
# make in $work/four.expected.
file_answers() {
  printf 'a\nb\r\nc\nd\ne\nf\ng\nh\nR\nN\n' >"$1"
  printf '"a"\r\n"b"\r\n"c"\r\n"d"\r\n"e"\r\n"f"\r\n"g"\r\n"h"\r\n"R"\r\n"N"\r\n' >"$work/four.expected"
}
# utf8_expected: $work/five.expected, the hgbell.cfg of the UTF-8 answers.
utf8_expected() {
  printf '"Caf\202 uro Night BBS"\r\n"Rowan Harrow"\r\n"R\224hrich "\r\n"Ann"\r\n"C\003o"\r\n' >"$work/five.expected"
  printf '"Caf\303\251/U.DAT"\r\n"B.BBS"\r\n"b.bbs"\r\n"R"\r\n"N"\r\n' >>"$work/five.expected"
}
# posix_keys: skips the case under the Windows build, whose console itself
# gives the keys in code page 437, whatever the locale.
posix_keys() {
  [ "${HGBELL_E2E_TARGET:-}" != windows ] || skip "the console of Windows gives the keys in code page 437 itself"
}

# A whole setup, with editing keys.
case_editing_keys() {
  one="$work/one"
  mkdir "$one"
  start "$one" SeTuP
  wait_for "Question 1 of 10"
  expect_row 2 "$header"
  expect_row 4 "$(blanks 33)Question 1 of 10"
  expect_row 6 "$(blanks 22)Enter the name of your Bulletin Board."
  expect_colour 2 96 "Enter required"
  expect_colour 4 91 "$(blanks 33)Question 1 of 10"
  expect_colour 6 93 "$(blanks 22)Enter the name"
  for r in 1 3 5 7 8; do expect_row "$r" ""; done
  expect_cursor 6 5
  # "Harrowgte BBSx": Backspace, then the missing a put in after Home and Right.
  type_text "Harrowgte BBSx"
  keys BSpace Home Right Right Right Right Right Right Right
  type_text "a"
  keys End
  expect_row 7 "     Harrowgate BBS"
  expect_cursor 6 19
  keys Enter

  # Overwrite with Insert, then back to inserting.
  wait_for "Question 2 of 10"
  expect_row 6 "$(blanks 13)Enter the REAL NAME of the SysOp of the Bulletin Board."
  type_text "Doe, Jxhn"
  keys Left Left Left IC
  type_text "o"
  keys IC Home DC
  type_text "D"
  expect_row 7 "     Doe, John"
  keys Enter

  # A double quote is refused: the same question again, with a note.
  answer 3 'J"D'
  wait_for "Double quotes"
  expect_row 4 "$(blanks 33)Question 3 of 10"
  expect_row 6 "$(blanks 16)Enter the ALIAS of the SysOp of the Bulletin Board."
  expect_row 8 ""
  expect_row 13 "     Double quotes (\") cannot be stored in HGBELL.CFG; answer without them."
  expect_colour 13 91 "Double quotes"
  expect_cursor 7 5
  type_text "JD"
  keys Enter

  # A tab after three characters: five blanks.
  wait_for "Question 4 of 10"
  expect_row 13 ""
  type_text "Ann"
  keys Tab
  type_text "Co"
  expect_row 8 "     Ann     Co"
  keys Enter

  # A line over two rows, edited at its start: row 9 holds 75 characters.
  wait_for "Question 5 of 10"
  type_text "$(repeat a 80)"
  keys Home
  type_text "Z"
  keys End
  type_text "!"
  expect_row 10 "aaaaaa!"
  expect_row 9 "     Z$(repeat a 74)"
  expect_cursor 9 7
  keys Enter

  answer 6 'C:\TRIBBS\MWORK\USERS.DAT'
  # 260 characters typed, 255 kept: 73 + 80 + 80 + 22 on rows 7 to 10.
  answer_7=$(repeat b 260)
  wait_for "Question 7 of 10"
  type_text "$answer_7"
  expect_row 10 "$(repeat b 22)"
  expect_row 7 "       $(repeat b 73)"
  keys Enter
  # 73 characters fill row 7 up to column 80; Left from there, then insert.
  wait_for "Question 8 of 10"
  type_text "$(repeat p 73)"
  expect_row 7 "       $(repeat p 73)"
  keys Left
  type_text "Q"
  expect_row 8 "p"
  expect_row 7 "       $(repeat p 72)Q"
  expect_cursor 7 0
  keys Enter
  answer 9 r

  wait_for "Question 10 of 10"
  expect_row 4 "$(blanks 32)Question 10 of 10"
  expect_row 6 "    Enter a Y (Upper or Lower case) to include SysOp & Co-SysOp in Bulletins"
  expect_row 7 " Enter an N (Upper or Lower case) to NOT include SysOp & Co-SysOp in Bulletins."
  expect_row 9 "    Note:  To include Co-SysOp, but NOT include SysOp in Bulletins, you have"
  expect_row 10 "           to enter the SysOp's name as the Co-SysOp's name for Question #4."
  expect_colour 4 91 "$(blanks 32)Question 10 of 10"
  expect_colour 9 96 "Note:  To include"
  expect_cursor 10 8
  type_text y
  keys Enter

  finished "$one"
  expect_row 12 "                        A HGBELL.CFG file has been created."
  expect_row 14 "      If HgBell does not run properly, check the HGBELL.CFG file for errors."
  expect_colour 12 92 "A HGBELL.CFG"
  expect_colour 14 96 "If HgBell"
  {
    printf '"Harrowgate BBS"\r\n"Doe, John"\r\n"JD"\r\n"Ann     Co"\r\n'
    printf '"Z%s!"\r\n' "$(repeat a 80)"
    printf '"C:\\TRIBBS\\MWORK\\USERS.DAT"\r\n'
    printf '"%s"\r\n' "$(repeat b 255)"
    printf '"%sQp"\r\n' "$(repeat p 72)"
    printf '"r"\r\n"y"\r\n'
  } >"$work/one.expected"
  cmp "$one/hgbell.cfg" "$work/one.expected" || fail "hgbell.cfg: $(od -c "$one/hgbell.cfg" | head -30)"
}

# Ctrl-C at question 4 leaves the old configuration as it was.
case_ctrl_c() {
  two="$work/two"
  mkdir "$two"
  printf '"old board"\r\n"Old Sysop"\r\n' >"$two/hgbell.cfg"
  cp "$two/hgbell.cfg" "$work/two.old"
  start "$two" setup
  answer 1 "New board"
  answer 2 "New Sysop"
  answer 3 "NS"
  wait_for "Question 4 of 10"
  type_text "abc"
  expect_row 8 "     abc"
  keys C-c
  finished "$two" 130  # interrupted, as any program a Ctrl-C ends
  expect_row 8 "     abc*Break*"
  cmp -s "$two/hgbell.cfg" "$work/two.old" || fail "Ctrl-C changed hgbell.cfg"
  [ "$(ls -A "$two" | tr '\n' ' ')" = "hgbell.cfg pid run.sh status stty.after stty.before " ] ||
    fail "files after Ctrl-C: $(ls -A "$two")"
}

# All ten answers typed ahead at once, before the second question shows.
case_typed_ahead() {
  three="$work/three"
  mkdir "$three"
  start "$three" setup
  wait_for "Question 1 of 10"
  type_text $'one\rtwo\rthree\rfour\rfive\rsix\rseven\reight\rnine\rten\r'
  finished "$three"
  printf '"one"\r\n"two"\r\n"three"\r\n"four"\r\n"five"\r\n"six"\r\n"seven"\r\n"eight"\r\n"nine"\r\n"ten"\r\n' \
    >"$work/three.expected"
  cmp "$three/hgbell.cfg" "$work/three.expected" || fail "typed-ahead answers: $(od -c "$three/hgbell.cfg")"
}

# The screen on the terminal, the answers from a file.
case_answers_from_a_file() {
  four="$work/four"
  mkdir "$four"
  file_answers "$four/answers.txt"
  start "$four" setup "<answers.txt"
  finished "$four"
  expect_row 12 "                        A HGBELL.CFG file has been created."
  cmp "$four/hgbell.cfg" "$work/four.expected" || fail "redirected answers: $(od -c "$four/hgbell.cfg")"
}

# Two setups in one folder: one at the keyboard, one from a file that
# ends while the first is still asking. Each writes its own answers, and
# the leftover of a killed setup goes.
case_two_setups() {
  file_answers "$work/answers.txt"
  eight="$work/eight"
  mkdir "$eight"
  : >"$eight/.hgbell.cfg.hgbell-99999"
  start "$eight" setup
  answer 1 "keyboard"
  wait_for "Question 2 of 10"
  (cd "$eight" && timeout 20 "$hgbell" setup <"$work/answers.txt" >/dev/null 2>&1) || fail "the piped setup failed"
  cmp "$eight/hgbell.cfg" "$work/four.expected" || fail "the piped setup's file: $(od -c "$eight/hgbell.cfg")"
  type_text $'2\r3\r4\r5\r6\r7\r8\rR\rN\r'
  finished "$eight"
  printf '"keyboard"\r\n"2"\r\n"3"\r\n"4"\r\n"5"\r\n"6"\r\n"7"\r\n"8"\r\n"R"\r\n"N"\r\n' >"$work/eight.expected"
  cmp "$eight/hgbell.cfg" "$work/eight.expected" || fail "the keyboard setup's file: $(od -c "$eight/hgbell.cfg")"
  [ ! -e "$eight/.hgbell.cfg.hgbell-99999" ] || fail "the leftover is still there"
}

# A UTF-8 terminal: what is typed is stored in code page 437. Backspace
# after é takes the whole character; a character no answer can hold is
# refused as a key, with a note, and what was typed around it stays; the
# warnings show the answers back in UTF-8.
case_utf8_terminal() {
  posix_keys
  five="$work/five"
  mkdir "$five"
  locale=C.UTF-8 start "$five" setup
  wait_for "Question 1 of 10"
  type_text "Café"
  keys BSpace
  expect_row 7 "     Caf"
  expect_cursor 6 8
  keys BSpace BSpace BSpace
  # Pasted: the refused € ends nothing, neither the line nor the paste.
  tm set-buffer -b answer -- $'Café €uro Night BBS\r'
  tm paste-buffer -b answer -t 0
  wait_for "Question 2 of 10"
  type_text "Rowan H€arrow"
  wait_for "U+20AC"
  expect_row 7 "     Rowan Harrow"
  expect_row 12 "     Not typed: U+20AC, which code page 437 lacks."
  expect_colour 12 91 "Not typed"
  expect_cursor 6 17
  keys Enter
  wait_for "Question 3 of 10"
  expect_row 12 ""
  # Refused just as the row is full up to column 80: the keys after it still
  # find the cursor where the line has it.
  type_text "$(repeat r 75)€"
  wait_for "U+20AC"
  keys Left
  type_text "x"
  expect_row 8 "     $(repeat r 74)x"
  expect_row 9 "r"
  expect_cursor 8 0
  keys End
  for _ in $(seq 76); do keys BSpace; done
  expect_row 8 ""
  type_text "Röhrich "
  keys Enter
  # A refused answer drops what was pasted after it: question 4 again, empty.
  wait_for "Question 4 of 10"
  tm set-buffer -b answer -- $'"Ann"\rtyped ahead\r'
  tm paste-buffer -b answer -t 0
  wait_for "Double quotes"
  expect_row 4 "$(blanks 33)Question 4 of 10"
  expect_row 8 ""
  type_text "Ann"
  keys Enter
  # The picture of a control byte that callers' terminals show as a picture
  # is typed in; that of one they act on is refused, saying what it would do.
  wait_for "Question 5 of 10"
  type_text "C♥←o"
  wait_for "U+2190"
  expect_row 9 "     C♥o"
  expect_row 14 "     Not typed: U+2190, which a PC shows for control byte 27: sent to callers,"
  expect_row 15 "       that byte acts as a control instead."
  keys Enter
  # The paths are stored as typed, for this machine to open.
  type_text $'Café/U.DAT\rB.BBS\rb.bbs\rR\rN\r'
  finished "$five"
  shows 'Answer 3, the SysOp'"'"'s alias "Röhrich ", ends with a blank' || fail "no warning of the blank: $(pane)"
  shows 'The user file Café/U.DAT does not exist.' || fail "no warning of the user file: $(pane)"
  shows 'cannot create b.bbs: it is also the' || fail "no warning of the one bulletin: $(pane)"
  utf8_expected
  cmp "$five/hgbell.cfg" "$work/five.expected" || fail "UTF-8 answers: $(od -c "$five/hgbell.cfg" | head)"
}

# The same answers from a file, in the UTF-8 locale: the same bytes.
case_utf8_answers_from_a_file() {
  posix_keys
  utf8_expected
  six="$work/six"
  mkdir "$six"
  printf '\357\273\277Caf\303\251 uro Night BBS\nRowan Harrow\nRöhrich \nAnn\nC♥o\nCafé/U.DAT\nB.BBS\nb.bbs\nR\nN\n' \
    >"$six/answers.txt"  # as Notepad saves it, with a byte order mark
  locale=C.UTF-8 start "$six" setup "<answers.txt"
  finished "$six"
  cmp "$six/hgbell.cfg" "$work/five.expected" || fail "UTF-8 answers from a file: $(od -c "$six/hgbell.cfg" | head)"
}

# The C locale is read as UTF-8, as Python reads it: the same bytes as in
# a UTF-8 locale, and nothing to warn of.
case_c_locale() {
  posix_keys
  seven="$work/seven"
  mkdir "$seven"
  locale=C start "$seven" setup
  wait_for "Question 1 of 10"
  type_text "Café"
  keys Enter
  type_text $'S\rS\rC\rC\rU.DAT\rB.BBS\rB.ANS\rR\rY\r'
  finished "$seven"
  [ "$(head -n1 "$seven/hgbell.cfg")" = $'"Caf\x82"\r' ] || fail "LC_ALL=C: $(od -c "$seven/hgbell.cfg" | head -3)"
  ! shows 'keeps bytes' || fail "a warning in the C locale: $(pane)"
}

# Locales of other character sets, made here (LOCPATH): ISO-8859-1 sends é
# as one byte, read into the code page; EUC-JP, which is not read, keeps
# the bytes, and says so before the next question.
case_other_charsets() {
  posix_keys
  # The cross libraries the emulator loads have no character-set modules.
  native_only "a locale of another character set (the target's gconv modules)"
  mkdir "$work/locales" &&
    localedef -i en_US -f ISO-8859-1 "$work/locales/en_US.ISO-8859-1" 2>/dev/null &&
    localedef -i ja_JP -f EUC-JP "$work/locales/ja_JP.EUC-JP" 2>/dev/null ||
    fail "localedef could not make the locales"
  export LOCPATH="$work/locales"
  latin1="$work/latin1"
  mkdir "$latin1"
  locale=en_US.ISO-8859-1 start "$latin1" setup
  wait_for "Question 1 of 10"
  tm send-keys -t 0 -H 43 61 66 e9  # "Café" in ISO-8859-1
  keys Enter
  type_text $'S\rS\rC\rC\rU.DAT\rB.BBS\rB.ANS\rR\rY\r'
  finished "$latin1"
  [ "$(head -n1 "$latin1/hgbell.cfg")" = $'"Caf\x82"\r' ] || fail "ISO-8859-1: $(od -c "$latin1/hgbell.cfg" | head -3)"
  euc="$work/euc"
  mkdir "$euc"
  locale=ja_JP.EUC-JP start "$euc" setup
  wait_for "Question 1 of 10"
  tm send-keys -t 0 -H 43 61 66 e9
  keys Enter
  wait_for "Question 2 of 10"
  wait_for 'Answer 1 keeps bytes that could not be read as characters'
  shows '(Caf<U+0398>)' || fail "not what callers see: $(pane)"
  shows 'LANG=C.UTF-8' || fail "no cure named: $(pane)"
  type_text $'S\rS\rC\rC\rU.DAT\rB.BBS\rB.ANS\rR\rY\r'
  finished "$euc"
  [ "$(head -n1 "$euc/hgbell.cfg")" = $'"Caf\xe9"\r' ] || fail "EUC-JP: $(od -c "$euc/hgbell.cfg" | head -3)"
  shows 'Answer 1 keeps bytes' || fail "no warning at the end: $(pane)"
  unset LOCPATH
}

run_cases
