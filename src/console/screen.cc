/*
 * Range-checks colours and places, throwing RunError before apply_colour or apply_cursor runs.
 * Wrapped text goes row by row through write_line_at, so it meets the same checks.
 */
#include "console/screen.h"

#include <string>

#include "base/run_error.h"
#include "console/word_wrap.h"

namespace hgbell {

void Screen::set_colour(int foreground, int background) {
  if (foreground < 0 || foreground > 31 || background < 0 || background > 7) {
    throw RunError("cannot set colour " + std::to_string(foreground) + " on " + std::to_string(background),
                   "illegal function call");
  }
  apply_colour(foreground, background);
}

void Screen::move_cursor(int row, int column) {
  if (row < 1 || row > kRows || column < 1 || column > kColumns) {
    throw RunError("cannot move cursor to row " + std::to_string(row) + ", column " + std::to_string(column),
                   "illegal function call");
  }
  apply_cursor(row, column);
}

void Screen::write_line_at(int row, int column, int foreground, std::string_view text) {
  // Applied before the place is checked: a bad place throws with the new colour already set.
  set_colour(foreground, 0);
  move_cursor(row, column);
  write_line(text);
}

int Screen::write_wrapped(int row, int column, int foreground, std::string_view text) {
  // The rows after the first are indented, so each warning stands apart.
  constexpr std::size_t kIndent = 2;
  // Counts the starting column too: column 71 leaves 10 cells.
  const int room = kColumns - column + 1;
  int rows = 0;
  for (const std::string& line : wrap_at_words(text, static_cast<std::size_t>(room), kIndent)) {
    // Lines below row 25 are dropped without an error: from row 24, three lines write two and
    // return 2.
    if (row + rows > kRows) break;
    write_line_at(row + rows, column, foreground, line);
    ++rows;
  }
  return rows;
}

}  // namespace hgbell
