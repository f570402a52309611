#!/usr/bin/env bash
# tools/check-includes.sh on small trees: a sound one passes, and each
# include that breaks a rule, in each form an include can take, fails
# naming the file, the line and the folder it reaches.
#
#   tests/tools/check_includes_test.sh <source-dir>
set -euo pipefail
check=$1/tools/check-includes.sh
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# The sound tree: every kind of file includes what it may.
sound=$work/sound
mkdir -p "$sound"/src/{base,scan,run,console,files} "$sound"/tests/{scan,run,support,tools,harness} \
  "$sound"/bench "$sound"/fuzz "$sound"/tools
add() { mkdir -p "$(dirname "$1")" && printf '%s\n' "${@:2}" >>"$1"; }
add "$sound/src/base/clock.h" '#pragma once' '#include <sys/stat.h>' '#include <string>'
add "$sound/src/scan/scan.h" '#include "base/clock.h"' '  #include "scan/other.h"' '# include <base/clock.h>'
add "$sound/src/run/run.h" '#include "scan/scan.h"'
add "$sound/src/console/console.h" '#include "base/clock.h"'
add "$sound/src/files/files.h" '#include "base/clock.h"'
add "$sound/tests/scan/test_clock.h" '#include "base/clock.h"'
add "$sound/tests/scan/scan_test.cc" '#include "scan/scan.h"' '#include "scan/test_clock.h"' \
  '#include "support/temp_dir.h"' '#include "tools/user_file_generator.h"' '#include <gtest/gtest.h>'
add "$sound/tests/run/run_test.cc" '#include "run/run.h"' '#include "scan/test_clock.h"'
add "$sound/tests/support/temp_dir.h" '#include "run/run.h"' '#include "support/other.h"'
add "$sound/tests/tools/generator_test.cc" '#include "tools/user_file_generator.h"' '#include "support/temp_dir.h"'
add "$sound/tests/harness/check.cc" '#include "run/run.h"' '#include "support/temp_dir.h"'
add "$sound/bench/scan_bench.cc" '#include "run/run.h"' '#include "bench/files.h"' '#include "tools/user_file_generator.h"'
add "$sound/fuzz/run_fuzz.cc" '#include "run/run.h"' '#include "support/temp_dir.h"' '#include "memory_file_system.h"'
add "$sound/tools/user_file_generator.h" '#include <string>'

status=0
# expect NAME FILE LINE MESSAGE: the sound tree with LINE added to FILE must
# fail with MESSAGE (nothing: must pass).
expect() {
  local tree=$work/case-$1
  rm -rf "$tree" && cp -r "$sound" "$tree"
  [ -z "$2" ] || add "$tree/$2" "$3"
  local out
  if out=$(bash "$check" "$tree" 2>&1); then
    [ -z "$4" ] || { echo "FAIL $1: passed, expected: $4" >&2; status=1; }
  elif [ -z "$4" ] || [[ "$out" != *"$4"* ]]; then
    echo "FAIL $1: said: $out"$'\n'"expected: ${4:-nothing}" >&2
    status=1
  fi
}

expect as_it_is "" "" ""
# A header of src/ that includes upwards or sideways, in each form.
expect up src/base/clock.h '#include "scan/scan.h"' 'src/base/clock.h:4: src/base/ may not include scan/: scan/scan.h'
expect sideways src/console/console.h '#include "files/files.h"' 'src/console/ may not include files/'
expect blanks_first src/base/clock.h '   #include "run/run.h"' 'src/base/clock.h:4: src/base/ may not include run/'
expect blank_after_hash src/scan/scan.h '#  include "run/run.h"' 'src/scan/scan.h:4: src/scan/ may not include run/'
expect tab_first src/scan/scan.h $'\t#include "run/run.h"' 'src/scan/ may not include run/'
expect angle_brackets src/scan/scan.h '#include <run/run.h>' 'src/scan/ may not include run/'
expect no_floor src/gadgets/gadget.h '#include "base/clock.h"' 'src/gadgets/ has no floor'
expect src_reaches_tests src/run/run.h '#include "support/temp_dir.h"' 'src/run/ may not include support/'
# A room's tests keep to their room's floor, in each form.
expect test_up tests/scan/scan_test.cc '#include "run/run.h"' 'tests/scan/scan_test.cc:6: tests/scan/ may not include run/'
expect test_up_angle tests/scan/scan_test.cc ' # include <run/run.h>' 'tests/scan/ may not include run/'
expect test_sideways tests/console/console_test.cc '#include "files/files.h"' 'tests/console/ may not include files/'
expect test_of_other_room tests/run/run_test.cc '#include "bench/files.h"' 'tests/run/ may not include bench/'
expect room_unknown tests/gadgets/gadget_test.cc '#include "base/clock.h"' 'tests/gadgets/ is neither a room'
# The support: src/ only, no room's tests.
expect support_reaches_room_test tests/support/temp_dir.h '#include "scan/test_clock.h"' \
  "tests/support/ may not include a room's tests: scan/test_clock.h"
expect support_reaches_tools tests/support/temp_dir.h '#include "tools/user_file_generator.h"' \
  'tests/support/ may not include tools/'
# The harnesses: not each other, not a room's tests; bench/ no support.
expect bench_reaches_fuzz bench/scan_bench.cc '#include "fuzz/run_fuzz.h"' 'bench/scan_bench.cc:4: bench/ may not include fuzz/'
expect bench_reaches_support bench/scan_bench.cc '#include "support/temp_dir.h"' 'bench/ may not include support/'
expect fuzz_reaches_bench fuzz/run_fuzz.cc '#include <bench/files.h>' 'fuzz/ may not include bench/'
expect fuzz_reaches_room_test fuzz/run_fuzz.cc '#include "scan/test_clock.h"' "fuzz/ may not include a room's tests"
expect harness_reaches_room_test tests/harness/check.cc '#include "scan/test_clock.h"' \
  "tests/harness/ may not include a room's tests"
exit "$status"
