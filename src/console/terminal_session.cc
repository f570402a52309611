/*
 * Turns a prompt row into escape bytes: row 5 gives ESC [5;1H, then the attribute reset and
 * cursor-show sequences.
 */
#include "console/terminal_session.h"

#include <cstdio>

#include "console/screen.h"

namespace hgbell::terminal_session {

int restore_text(char (&text)[kRestoreTextSize], int row) {
  if (row > Screen::kRows) return std::snprintf(text, sizeof text, "\x1b[0m\x1b[?25h\r\n");
  return std::snprintf(text, sizeof text, "\x1b[%d;1H\x1b[0m\x1b[?25h", row);
}

}  // namespace hgbell::terminal_session
