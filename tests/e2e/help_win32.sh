#!/usr/bin/env bash
# What the Windows build says of itself, in a Command Prompt or a log: each
# line of --help, --version and an unknown option's message ends in CR LF
# and fits 80 columns, and --help names only what the Windows build reads,
# pointing to the manual beside it; /? shows the same help.
source "$(dirname "$0")/support/e2e.bash"
[ "${HGBELL_E2E_TARGET:-}" = windows ] || skip "for the Windows build"
# in_folder: an empty folder, entered; no_files_made: it is still empty.
in_folder() { mkdir "$work/folder" && cd "$work/folder" || exit 1; }
no_files_made() { [ -z "$(ls -A)" ] || fail "files made: $(ls -A)"; }

case_help() {
  in_folder
  run_hgbell 30 --help
  [ "$status" -eq 0 ] || fail "--help: status $status"
  [ -s "$err_file" ] && fail "--help: standard error: $(cat "$err_file")"
  grep -q '^Usage: hgbell ' "$out_file" || fail "--help: no usage: $(cat "$out_file")"
  wide=$(awk 'length > 80 { print FNR ": " $0; exit }' "$out_file")
  [ -z "$wide" ] || fail "--help: wider than 80 columns: $wide"
  for word in HGBELL_DRIVE_ SIGTERM SIGHUP 'hgbell(1)' systemd crontab /usr/; do
    grep -qF -- "$word" "$out_file" && fail "--help names $word: $(grep -F -- "$word" "$out_file")"
  done
  grep -qF 'HGBELL.TXT' "$out_file" || fail "--help does not point to HGBELL.TXT: $(cat "$out_file")"
  no_files_made
}

# /?, as every Windows program takes it: the same help, and no run.
case_slash_question() {
  in_folder
  run_hgbell 30 --help
  cp "$out_file" "$work/help.txt"
  run_hgbell 30 /?
  [ "$status" -eq 0 ] || fail "/?: status $status"
  [ -s "$err_file" ] && fail "/?: standard error: $(cat "$err_file")"
  cmp -s "$out_file" "$work/help.txt" || fail "/? is not the help: $(cat "$out_file")"
  no_files_made
}

case_version() {
  in_folder
  run_hgbell 30 --version
  [ "$status" -eq 0 ] && [ "$(cat "$out_file")" = "hgbell $version" ] || fail "--version: $status: $(cat "$out_file")"
  no_files_made
}

case_unknown_option() {
  in_folder
  run_hgbell 30 --frobnicate
  [ "$status" -eq 2 ] || fail "an unknown option: status $status"
  [ "$(cat "$err_file")" = "hgbell: unknown option '--frobnicate'"$'\n'"Try 'hgbell --help'." ] ||
    fail "an unknown option: $(cat "$err_file")"
  no_files_made
}

run_cases
