#pragma once

#include <cstddef>

namespace hgbell {

/// The terminal's saved state, and putting it back. Whatever way the program
/// ends (normal end, error screen, Ctrl-C, SIGTERM, SIGHUP; on Windows
/// Ctrl-C, Ctrl-Break or the console closed), the terminal gets its settings
/// back (termios; the console's input mode), attributes reset, the cursor
/// visible and placed below the last line written. An ending signal does so
/// through the ending clean-up (ending/ending_clean_up.h).
namespace terminal_session {

/// Saves the settings of `in_fd` (when it is a terminal) and installs
/// what keeps raw mode (a SIGCONT handler; on Windows a console control
/// handler that, while a line is typed, hands Ctrl-C to the line editor as a
/// key: it runs before the ending clean-up's, which is installed first).
/// `out_fd` receives the restoring escape sequences when `screen_output` is
/// true.
void start(int in_fd, int out_fd, bool screen_output);
/// Raw mode for reading keys one at a time: no echo, no line buffering, no
/// signals from the keyboard (Ctrl-C arrives as byte 3). Entered with
/// TCSADRAIN so keys typed ahead are kept. Re-applied after SIGCONT. On
/// Windows: the console's processed, line and echo input off.
void enter_raw();
void leave_raw();
/// Raw mode for as long as it lives: left again on every way out of a scope.
class RawMode {
 public:
  RawMode() { enter_raw(); }
  ~RawMode() { leave_raw(); }
  RawMode(const RawMode&) = delete;
  RawMode& operator=(const RawMode&) = delete;
};
/// Where the command prompt should appear when the program ends.
void set_prompt_row(int row);
/// Puts the terminal back; safe to call more than once.
void restore();
/// restore() as an ending signal leaves the terminal: the command prompt on
/// a line of its own, a plain line that was open ended first. The ending
/// clean-up's last step; async-signal-safe.
void restore_on_ending();
/// Whether a plain line has gone out without its end yet: a signal that ends
/// the program ends it first, so a log's last line is a whole line.
void set_line_open(bool open);

/// Room for restore_text's bytes.
inline constexpr std::size_t kRestoreTextSize = 48;
/// Formats into `text` the bytes that put the screen back with the prompt
/// at `row`: the cursor to its start (or a new line, below the last row),
/// the attributes reset, the cursor shown; returns their length. The two
/// platform halves' one form of them.
int restore_text(char (&text)[kRestoreTextSize], int row);

}  // namespace terminal_session
}  // namespace hgbell
