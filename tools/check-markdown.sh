#!/usr/bin/env bash
# Every Markdown file renders as its writer meant: no code fence left open,
# none "closed" by a fence with text after it (which CommonMark takes as
# code, swallowing what follows), and every picture and relative link it
# shows points at a file that exists (and at a heading that exists, for a
# link with #anchor); and README.md, the sysop's guide, stays short enough to
# read through: at most 360 lines. Run by `make lint`.
#
#   bash tools/check-markdown.sh [file.md ...]   (default: every tracked .md)
set -euo pipefail
command -v cmark-gfm >/dev/null || {
  echo "check-markdown: cmark-gfm is not installed (Debian package cmark-gfm)" >&2
  exit 1
}
if [ $# -eq 0 ]; then
  cd "$(dirname "$0")/.."
  mapfile -t files < <(git ls-files '*.md')
else
  files=("$@")
fi

# The fences, line by line: CommonMark closes a fence only with a run of the
# same character, at least as long, and nothing but blanks after it.
check_fences() {
  LC_ALL=C awk -v file="$1" '
    function run_of(text, ch,    n) {
      n = 0
      while (substr(text, n + 1, 1) == ch) n++
      return n
    }
    {
      text = $0
      sub(/^ */, "", text)
      ch = substr(text, 1, 1)
      if (ch != "`" && ch != "~") next
      n = run_of(text, ch)
      if (n < 3) next
      rest = substr(text, n + 1)
      if (!open) {
        if (ch == "`" && index(rest, "`")) next
        open = 1; open_ch = ch; open_len = n; open_line = NR
        next
      }
      if (ch != open_ch || n < open_len) next
      if (rest ~ /^[ \t]*$/) { open = 0; next }
      printf "%s:%d: a fence with text after it does not close the code block of line %d\n", file, NR, open_line
      bad = 1
    }
    END {
      if (open) { printf "%s:%d: this code block is never closed\n", file, open_line; bad = 1 }
      exit bad
    }' "$1"
}

# GitHub's anchor of a heading: lower case, blanks to hyphens, punctuation
# out (of the punctuation beyond ASCII, the dashes and quotes of U+2000 on).
slugs() {
  cmark-gfm -e table -t xml "$1" | LC_ALL=C awk '
    function unescape(s) {
      gsub(/&lt;/, "<", s); gsub(/&gt;/, ">", s); gsub(/&quot;/, "\"", s); gsub(/&amp;/, "\\&", s)
      return s
    }
    /^ *<heading/ { in_heading = 1; title = ""; next }
    in_heading && /^ *<(text|code)[ >]/ {
      s = $0
      sub(/^ *<(text|code)[^>]*>/, "", s); sub(/<\/(text|code)>$/, "", s)
      title = title unescape(s)
    }
    /^ *<\/heading>/ {
      in_heading = 0
      slug = tolower(title)
      gsub(/\342\200[\200-\277]/, "", slug)
      gsub(/[^a-z0-9 _\200-\377-]/, "", slug)
      gsub(/ /, "-", slug)
      if (slug in seen) { seen[slug]++; print slug "-" seen[slug] } else { seen[slug] = 0; print slug }
    }'
}

# The pictures and links as rendered: what a reader is shown, not what a code
# block quotes. Prints "line kind destination".
targets() {
  cmark-gfm -e table -e autolink --sourcepos -t xml "$1" | LC_ALL=C awk '
    /^ *<code_block/ { in_code = 1 }
    in_code && /<\/code_block>/ { in_code = 0; next }
    in_code { next }
    /^ *<(image|link) / {
      kind = $0; sub(/^ *</, "", kind); sub(/ .*/, "", kind)
      start = $0; sub(/.*sourcepos="/, "", start); sub(/:.*/, "", start)
      dest = $0; sub(/.* destination="/, "", dest); sub(/".*/, "", dest)
      gsub(/&amp;/, "\\&", dest)
      print start, kind, dest
    }'
}

# The sysop's guide is read through, so it keeps to this many lines.
readme_lines=360
status=0
for file in "${files[@]}"; do
  if ! cmark-gfm -e table "$file" >/dev/null; then
    echo "$file: cmark-gfm cannot render it" >&2
    status=1
    continue
  fi
  if [ "${file#./}" = README.md ]; then
    lines=$(grep -c '' "$file" || true)
    if [ "$lines" -gt "$readme_lines" ]; then
      echo "$file: $lines lines, more than the $readme_lines the guide may have: tighten it" >&2
      status=1
    fi
  fi
  check_fences "$file" >&2 || status=1
  dir=$(dirname "$file")
  while read -r line kind dest; do
    case "$dest" in
      *://* | mailto:* | "") continue ;;
      \#*) path=$file anchor=${dest#\#} ;;
      *\#*) path=$dir/${dest%%#*} anchor=${dest#*#} ;;
      *) path=$dir/$dest anchor= ;;
    esac
    path=${path//%20/ }
    if [ ! -e "$path" ]; then
      echo "$file:$line: the $kind $dest points at nothing" >&2
      status=1
    elif [ -n "$anchor" ] && ! slugs "$path" | grep -qxF -- "$anchor"; then
      echo "$file:$line: the $kind $dest names no heading of $path" >&2
      status=1
    fi
  done < <(targets "$file")
done
exit "$status"
