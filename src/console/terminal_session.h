#pragma once

namespace hgbell {

/// The terminal's saved state and the handlers that put it back. Whatever
/// way the program ends (normal end, error screen, Ctrl-C, SIGTERM, SIGHUP;
/// on Windows Ctrl-C, Ctrl-Break or the console closed), the terminal gets
/// its settings back (termios; the console's input mode), attributes reset,
/// the cursor visible and placed below the last line written; temporary files
/// of unfinished replacements are removed.
namespace terminal_session {

/// Saves the settings of `input_fd` (when it is a terminal) and installs the
/// handlers (signal handlers; a console control handler on Windows).
/// `output_fd` receives the restoring escape sequences when `screen_output`
/// is true.
void start(int input_fd, int output_fd, bool screen_output);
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
/// Whether a plain line has gone out without its end yet: a signal that ends
/// the program ends it first, so a log's last line is a whole line.
void set_line_open(bool open);

}  // namespace terminal_session
}  // namespace hgbell
