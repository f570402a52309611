#!/usr/bin/env bash
# The manual page renders without a single warning under groff and mandoc,
# has the sections a reader looks for, names every file the program uses,
# and carries the version that the binary itself shows.
source "$(dirname "$0")/support/e2e.bash"
root=$(realpath "$tests_dir/..")
page="$root/docs/hgbell.1"

[ -f "$page" ] || fail "no manual page at $page"
for tool in groff mandoc; do require "$tool" "$tool"; done
require col bsdextrautils

# rendered: the page as plain text, as a reader sees it (no bold or
# underline overstrikes), in $work/page.txt and $text.
rendered() {
  mandoc -T utf8 "$page" 2>&1 | col -b >"$work/page.txt"
  text=$(cat "$work/page.txt")
}

# Any output at all is a warning or an error.
case_lint() {
  out=$(groff -man -ww -z "$page" 2>&1)
  [ -z "$out" ] || fail "groff -man -ww:"$'\n'"$out"
  out=$(mandoc -T lint "$page" 2>&1)
  [ -z "$out" ] || fail "mandoc -T lint:"$'\n'"$out"
}

case_contents() {
  rendered
  for section in NAME SYNOPSIS DESCRIPTION FILES "EXIT STATUS" EXAMPLES NOTES DIAGNOSTICS; do
    grep -qx "$section" "$work/page.txt" || fail "no section $section"
  done
  for name in hgbell.cfg HGBELL.CFG USERS.DAT hgbwname.dat hgbwloca.dat hgbwcalf.dat hgbwcalt.dat hgbwcall.dat \
              hgbwout.dat hgbwsort.dat @SYSTEMDATE@ @SYSTEMCALLSTODAY@ @PAUSE@ crontab; do
    grep -qF -- "$name" <<<"$text" || fail "the page never mentions $name"
  done
  grep -q '^ *hgbell setup$' "$work/page.txt" || fail "SYNOPSIS lacks the line 'hgbell setup'"
  grep -qF 'ERROR: Please check HGBELL.CFG file for errors.' <<<"$text" || fail "the error screen's text is not quoted"
  grep -qF 'hgbell: cannot open hgbell.cfg: No such file or directory' <<<"$text" ||
    fail "no example of the cause line on standard error"
}

# The EXIT STATUS section lists both statuses as tags.
case_exit_status() {
  rendered
  sed -n '/^EXIT STATUS$/,/^EXAMPLES$/p' "$work/page.txt" >"$work/status.txt"
  grep -qE '^ +0 ' "$work/status.txt" || fail "EXIT STATUS does not describe status 0"
  grep -qE '^ +1 ' "$work/status.txt" || fail "EXIT STATUS does not describe status 1"
}

# The page's version (its .TH source field) is the one the program shows.
case_version() {
  th_version=$(sed -n 's/^\.TH HGBELL 1 "[^"]*" "hgbell \([^"]*\)".*/\1/p' "$page")
  [ -n "$th_version" ] || fail "no version in the .TH line"
  (cd "$work" && timeout 10 "$hgbell" >banner.txt 2>/dev/null </dev/null)
  posix_lines "$work/banner.txt"
  banner=$(sed -n 2p "$work/banner.txt")  # under the line with the run's date and time
  [ "$banner" = "HarrowgateBellwether  (v $th_version)" ] ||
    fail "page says version $th_version, the program's banner says '$banner'"
  grep -qF "HarrowgateBellwether  (v $th_version)" "$page" || fail "DESCRIPTION quotes another banner"
}

run_cases
