#!/usr/bin/env bash
# tools/check-markdown.sh on small documents: a sound one passes, and each
# fault a reader would meet (a fence "closed" with text after it, a fence
# never closed, a missing picture, a link to a missing file or heading) fails
# naming the line that has it; a README.md over 360 lines fails naming its
# count.
#
#   tests/tools/check_markdown_test.sh <source-dir>
set -euo pipefail
check=$1/tools/check-markdown.sh
command -v cmark-gfm >/dev/null || { echo "skipped: cmark-gfm is not installed"; exit 77; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
mkdir -p docs/images
: >docs/images/shown.png
cat >docs/guide.md <<'MD'
# The guide

## Café — hours (and `days`)
MD
status=0

# The document on standard input, as file $2 (x.md); the check must say $1
# (nothing: pass).
expect() {
  local file=${2:-x.md}
  cat >"$file"
  if out=$(bash "$check" "$file" 2>&1); then
    [ -z "$1" ] || { echo "FAIL: passed, expected: $1" >&2; status=1; }
  elif [ -z "$1" ] || [[ "$out" != *"$1"* ]]; then
    echo "FAIL: said: $out"$'\n'"expected: ${1:-nothing}" >&2
    status=1
  fi
}

# Nested fences, a quoted picture and links to headings here and there.
expect "" <<'MD'
# Sound

![A bulletin](docs/images/shown.png)

See [setup](#setup-ten-questions), [the guide](docs/guide.md#café--hours-and-days),
[the web](https://example.org).

````md
```sh
nested
```
````

## `setup`: ten questions

```md
# a comment, not a heading
![quoted, not shown](gone.png)
```
MD

expect "x.md:5: a fence with text after it does not close the code block of line 3" <<'MD'
# T

```
sample
``` Nothing is written until the tenth answer

![A bulletin](docs/images/shown.png)
MD

# An info string on what was meant as the closing fence.
expect "x.md:5: a fence with text after it does not close the code block of line 3" <<'MD'
# T

```
sample
```text

![A bulletin](docs/images/shown.png)
```
MD

expect "x.md:3: this code block is never closed" <<'MD'
# T

~~~
sample
MD

expect "x.md:3: the image docs/images/gone.png points at nothing" <<'MD'
# T

![gone](docs/images/gone.png)
MD

expect "x.md:3: the link docs/building.md points at nothing" <<'MD'
# T

See [building](docs/building.md).
MD

expect "x.md:3: the link #watch names no heading of x.md" <<'MD'
# T

See [the watch](#watch).
MD

expect "x.md:3: the link docs/guide.md#hours names no heading" <<'MD'
# T

See [the hours](docs/guide.md#hours).
MD

# A document of $1 lines.
lines() {
  echo "# T"
  for ((i = 2; i <= $1; i++)); do echo "line $i"; done
}
# The top README is the sysop's guide and keeps to 360 lines; a README
# elsewhere is not the guide.
expect "" README.md < <(lines 360)
expect "README.md: 361 lines, more than the 360 the guide may have" README.md < <(lines 361)
mkdir -p tests
expect "" tests/README.md < <(lines 361)
exit "$status"
