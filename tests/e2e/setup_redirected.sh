#!/usr/bin/env bash
# Setup with its answers redirected from a file: the exact bytes of
# hgbell.cfg, from answers in each encoding; input that ends early and an answer holding a double quote
# end on the error screen with status 1 and write nothing.
source "$(dirname "$0")/support/e2e.bash"

# answers: answers.txt, ten answers (CR LF and LF line ends, blanks kept, a
# tab, a comma, lower case r and y, an empty answer; the last line has no
# line end), and expected.cfg, the hgbell.cfg they make.
answers() {
  printf '  Harrowgate BBS  \r\nDoe, John\nJD\r\n\r\nAnn\tCo \nC:\\TRIBBS\\MWORK\\USERS.DAT\r\n' >answers.txt
  printf 'C:\\TRIBBS\\DISPLAY\\BULLET8.BBS\nC:\\TRIBBS\\DISPLAY\\BULLET8.ANS\nr\ny' >>answers.txt
  printf '"  Harrowgate BBS  "\r\n"Doe, John"\r\n"JD"\r\n""\r\n"Ann     Co "\r\n' >expected.cfg
  printf '"C:\\TRIBBS\\MWORK\\USERS.DAT"\r\n"C:\\TRIBBS\\DISPLAY\\BULLET8.BBS"\r\n' >>expected.cfg
  printf '"C:\\TRIBBS\\DISPLAY\\BULLET8.ANS"\r\n"r"\r\n"y"\r\n' >>expected.cfg
}

case_answers_as_typed() {
  answers
  mkdir fresh && cd fresh
  timeout 20 "$hgbell" setup <../answers.txt >../out.txt 2>../err.txt
  status=$?
  cd ..
  posix_lines out.txt err.txt
  [ "$status" -eq 0 ] || fail "setup exited $status: $(cat err.txt)"
  cmp fresh/hgbell.cfg expected.cfg || fail "hgbell.cfg: $(od -c fresh/hgbell.cfg | head -20)"
  [ "$(ls -A fresh)" = "hgbell.cfg" ] || fail "other files left: $(ls -A fresh)"
  # The DOS paths are taken as typed; with no HGBELL_DRIVE_C set, setup says so.
  drive_cause='is a DOS path: set HGBELL_DRIVE_C to the folder that the BBS sees as drive C:'
  warnings="hgbell: warning: C:\TRIBBS\MWORK\USERS.DAT $drive_cause
hgbell: warning: C:\TRIBBS\DISPLAY\BULLET8.BBS $drive_cause
hgbell: warning: C:\TRIBBS\DISPLAY\BULLET8.ANS $drive_cause"
  if [ "${HGBELL_E2E_TARGET:-}" = windows ]; then
    # There C: is a drive of Windows' own, and setup looks on it.
    warnings="hgbell: warning: The user file C:\TRIBBS\MWORK\USERS.DAT does not exist.
hgbell: warning: The folder of the MONO bulletin C:\TRIBBS\DISPLAY\BULLET8.BBS does not exist.
hgbell: warning: The folder of the ANSI bulletin C:\TRIBBS\DISPLAY\BULLET8.ANS does not exist."
  fi
  [ "$(cat err.txt)" = "$warnings" ] || fail "standard error: $(cat err.txt)"
  grep -qx 'Question 10 of 10' out.txt || fail "no question 10 in: $(cat out.txt)"
  [ "$(tail -n 2 out.txt)" = "A HGBELL.CFG file has been created.
If HgBell does not run properly, check the HGBELL.CFG file for errors." ] || fail "closing lines: $(tail -n 2 out.txt)"
}

# An existing, longer file of another letter case is replaced under its name.
case_other_letter_case() {
  answers
  mkdir upper && cd upper
  for i in $(seq 1 30); do printf '"an old and rather long setting %d"\r\n' "$i"; done >HGBELL.CFG
  timeout 20 "$hgbell" SETUP <../answers.txt >/dev/null 2>&1
  status=$?
  cd ..
  [ "$status" -eq 0 ] || fail "setup over HGBELL.CFG exited $status"
  cmp upper/HGBELL.CFG expected.cfg || fail "HGBELL.CFG not replaced whole"
  [ "$(ls -A upper)" = "HGBELL.CFG" ] || fail "files in upper/: $(ls -A upper)"
}

# Input that ends after 5 answers: error screen, status 1, no file.
case_input_ends_early() {
  answers
  mkdir short && cd short
  head -n 5 ../answers.txt >five.txt
  timeout 20 "$hgbell" setup <five.txt >out.txt 2>err.txt
  status=$?
  posix_lines out.txt err.txt
  [ "$status" -eq 1 ] || fail "short input exited $status"
  [ -e hgbell.cfg ] && fail "a file was written from short input"
  [ "$(ls -A | tr '\n' ' ')" = "err.txt five.txt out.txt " ] || fail "files after short input: $(ls -A)"
  grep -qx 'ERROR: Please check HGBELL.CFG file for errors.' out.txt || fail "no error screen: $(cat out.txt)"
  grep -qx 'Question 6 of 10' out.txt || fail "question 6 was not asked"
  [ "$(cat err.txt)" = "hgbell: cannot read standard input: input past end of file" ] || fail "stderr: $(cat err.txt)"
  cd ..
}

# An answer holding a double quote cannot be typed again: error screen,
# status 1, the old configuration untouched.
case_double_quote() {
  answers
  mkdir quote && cd quote
  printf '"old"\r\n' >hgbell.cfg
  cp hgbell.cfg ../old.cfg
  sed '3s/JD/J"D/' ../answers.txt >quoted.txt
timeout 20 "$hgbell" setup <quoted.txt >out.txt 2>err.txt
status=$?
posix_lines out.txt err.txt
[ "$status" -eq 1 ] || fail "quoted answer exited $status"
cmp -s hgbell.cfg ../old.cfg || fail "old configuration changed"
[ "$(ls -A | tr '\n' ' ')" = "err.txt hgbell.cfg out.txt quoted.txt " ] || fail "files after the quoted answer: $(ls -A)"
grep -q 'Question 4 of 10' out.txt && fail "went on after the quoted answer"
grep -qx 'ERROR: Please check HGBELL.CFG file for errors.' out.txt || fail "no error screen"
[ "$(cat err.txt)" = "hgbell: cannot store answer 3 in hgbell.cfg: it holds a double quote" ] ||
  fail "stderr: $(cat err.txt)"
cd ..
}

# A byte 26 would end hgbell.cfg for every run that reads it: refused as a
# double quote is, nothing written.
case_ctrl_z() {
  answers
  mkdir ctrlz && cd ctrlz
  { printf 'Bo\x1aard\n'; sed 1d ../answers.txt; } >ctrlz.txt
  timeout 20 "$hgbell" setup <ctrlz.txt >out.txt 2>err.txt
  status=$?
  posix_lines out.txt err.txt
  [ "$status" -eq 1 ] || fail "a byte 26 exited $status"
  [ ! -e hgbell.cfg ] || fail "hgbell.cfg written with a byte 26"
  [ "$(cat err.txt)" = "hgbell: cannot store answer 1 in hgbell.cfg: it holds a Ctrl-Z (byte 26)" ] ||
    fail "stderr: $(cat err.txt)"
  cd ..
}

# Two bulletin paths of 300 characters each, the same in their first 255:
# both cut, as the keyboard would cut them, and each cut named; the two
# then name one file, which setup says a run will refuse.
case_long_paths() {
  answers
  mkdir long && cd long
  long=$(printf '%0300d' 0)
  { sed -n 1,6p ../answers.txt; echo "${long}1"; echo "${long}2"; sed -n 9,10p ../answers.txt; } >long.txt
  timeout 20 "$hgbell" setup <long.txt >out.txt 2>err.txt
  status=$?
  [ "$status" -eq 0 ] || fail "long answers exited $status: $(cat err.txt)"
  posix_lines out.txt err.txt
  grep -qxF 'hgbell: warning: Answer 7 had 301 characters; only its first 255 were kept.' err.txt ||
    fail "no warning of answer 7's cut: $(cat err.txt)"
  grep -qxF 'hgbell: warning: Answer 8 had 301 characters; only its first 255 were kept.' err.txt ||
    fail "no warning of answer 8's cut: $(cat err.txt)"
  grep -qF 'hgbell: warning: A run will refuse to write the bulletins: cannot create' err.txt ||
    fail "no warning of the one bulletin file: $(cat err.txt)"
  [ "$(sed -n 7p hgbell.cfg)" = "\"${long:0:255}\""$'\r' ] || fail "answer 7: $(sed -n 7p hgbell.cfg | head -c 40)"
}

# Answers in each encoding, with answer 1 "Café" or "5 €": UTF-8 with or
# without a byte order mark is read into code page 437 everywhere. Bytes
# that are not UTF-8 are read on Windows in the ANSI code page (1252 here),
# on Linux in the locale's character set; what stays as it came (the euro
# sign, which code page 437 lacks; Latin-1 in the C locale, read as UTF-8)
# is said, with what callers will see and how to save the file instead.
encodings() {  # GROUP: utf8 (the C locale and Windows) or latin1 (a locale made here)
  local group=$1
  answers
  windows=false
  [ "${HGBELL_E2E_TARGET:-}" = windows ] && windows=true
  if [ "$group" = latin1 ]; then
    mkdir locales && localedef -i en_US -f ISO-8859-1 locales/en_US.ISO-8859-1 2>/dev/null ||
      fail "localedef could not make ISO-8859-1"
  fi
  file_cure='Save the answers file as UTF-8 and run setup again.'
  $windows && file_cure='Save the answers file as UTF-8 in Notepad (Save As, Encoding: UTF-8) and run setup again.'
  kept() { echo "hgbell: warning: Answer 1 keeps bytes that could not be read as characters, as they came: callers will see \"$1\" ($2). $file_cure"; }
  encoding_case() {  # NAME LOCALE ANSWER-1 STORED WARNING (empty: none)
    [ "$2" = windows ] && ! $windows && return
    [ "$2" != windows ] && $windows && return
    mkdir "enc-$1" && cd "enc-$1" || fail "no folder for $1"
    { printf '%s\r\n' "$3"; sed 1d ../answers.txt; } >answers.txt
    local status
    if $windows; then
      timeout 20 "$hgbell" setup <answers.txt >out.txt 2>err.txt
    else
      LOCPATH="$work/locales" LC_ALL=$2 timeout 20 "$hgbell" setup <answers.txt >out.txt 2>err.txt
    fi
    status=$?
    posix_lines out.txt err.txt
    [ "$status" -eq 0 ] || fail "$1: setup exited $status: $(cat err.txt)"
    [ "$(head -n 1 hgbell.cfg)" = "\"$4\""$'\r' ] || fail "$1: answer 1 stored as $(head -n 1 hgbell.cfg | od -c | head -2)"
    if [ -n "$5" ]; then
      grep -qxF -- "$5" err.txt || fail "$1: no warning of the bytes kept: $(cat err.txt)"
    else
      grep -qF 'keeps bytes' err.txt && fail "$1: a warning: $(cat err.txt)"
    fi
    cd ..
  }
  if [ "$group" = latin1 ]; then
    encoding_case latin1-locale en_US.ISO-8859-1 $'Caf\xe9' $'Caf\x82' ''
    encoding_case euro-locale en_US.ISO-8859-1 $'5 \xa4' $'5 \xa4' "$(kept $'5 \xa4' '5 <U+00F1>')"
    return
  fi
  for locale in C windows; do
    encoding_case "utf8-$locale" $locale $'Caf\xc3\xa9' $'Caf\x82' ''
    encoding_case "bom-$locale" $locale $'\xef\xbb\xbfCaf\xc3\xa9' $'Caf\x82' ''
  done
  encoding_case latin1-c C $'Caf\xe9' $'Caf\xe9' "$(kept $'Caf\xe9' 'Caf<U+0398>')"
  encoding_case ansi-windows windows $'Caf\xe9' $'Caf\x82' ''
  encoding_case euro-windows windows $'5 \x80' $'5 \x80' "$(kept $'5 \x80' '5 <U+00C7>')"
}
case_encodings() { encodings utf8; }
# A locale of Latin-1, made here: not on Windows, and not under an emulator,
# whose cross libraries have no character-set modules.
case_encodings_in_a_latin1_locale() {
  [ "${HGBELL_E2E_TARGET:-}" != windows ] || skip "the locales of POSIX"
  native_only "a locale of another character set (the target's gconv modules)"
  encodings latin1
}

run_cases
