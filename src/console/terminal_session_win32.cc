#include <atomic>

#include "console/stream_io.h"
#include "console/terminal_io.h"
#include "console/terminal_session.h"
#include "windows/windows_support.h"

namespace hgbell::terminal_session {

namespace {

int output_fd = -1;
bool screen = false;
HANDLE input = INVALID_HANDLE_VALUE;
bool have_saved = false;
DWORD saved_mode = 0;
DWORD raw_mode = 0;
std::atomic<bool> raw_active{false};
std::atomic<bool> restored{false};
std::atomic<int> prompt_row{1};
std::atomic<bool> line_open{false};  // a plain line has gone out without its line end

void put_back() {
  if (restored.exchange(true)) return;
  if (screen) {
    // The same restoring bytes as on a terminal, drawn through the console.
    char text[kRestoreTextSize];
    const int length = restore_text(text, prompt_row.load());
    (void)terminal_io::draw(output_fd, std::string_view(text, static_cast<std::size_t>(length)));
  }
  if (have_saved) ::SetConsoleMode(input, saved_mode);
  raw_active.store(false);
}

/// Ctrl-C as a key, the way a console without processed input gives it.
void type_break_key() {
  INPUT_RECORD record{};
  record.EventType = KEY_EVENT;
  record.Event.KeyEvent.bKeyDown = TRUE;
  record.Event.KeyEvent.wRepeatCount = 1;
  record.Event.KeyEvent.wVirtualKeyCode = 'C';
  record.Event.KeyEvent.uChar.UnicodeChar = 3;
  record.Event.KeyEvent.dwControlKeyState = LEFT_CTRL_PRESSED;
  DWORD written = 0;
  ::WriteConsoleInputW(input, &record, 1, &written);
}

// Runs on a thread of its own, which the system starts for the event, and
// before the ending clean-up's handler, which was installed first.
BOOL WINAPI on_control(DWORD event) {
  const bool keyboard = event == CTRL_C_EVENT || event == CTRL_BREAK_EVENT;
  if (keyboard && raw_active.load()) {
    // While a line is typed, Ctrl-C is a key the line editor takes (a
    // console on a terminal, as wine's, sends it as this event all the same).
    type_break_key();
    return TRUE;
  }
  return FALSE;  // the ending clean-up ends the program
}

}  // namespace

void set_prompt_row(int row) {
  prompt_row.store(row);
}

void start(int in_fd, int out_fd, bool screen_output) {
  output_fd = out_fd;
  screen = screen_output;
  restored.store(false);
  prompt_row.store(1);
  input = windows::handle_of(in_fd);
  if (::GetConsoleMode(input, &saved_mode)) {
    have_saved = true;
    // Keys one at a time, without echo, Ctrl-C among them; no mouse or
    // window events to wade through.
    raw_mode =
        saved_mode & ~static_cast<DWORD>(ENABLE_PROCESSED_INPUT | ENABLE_LINE_INPUT | ENABLE_ECHO_INPUT |
                                         ENABLE_WINDOW_INPUT | ENABLE_MOUSE_INPUT | ENABLE_VIRTUAL_TERMINAL_INPUT);
  }
  ::SetConsoleCtrlHandler(on_control, TRUE);
}

void enter_raw() {
  if (!have_saved) return;
  raw_active.store(true);
  ::SetConsoleMode(input, raw_mode);
}

void leave_raw() {
  if (!have_saved) return;
  raw_active.store(false);
  ::SetConsoleMode(input, saved_mode);
}

void restore() {
  put_back();
}

void restore_on_ending() {
  put_back();
  if (screen) (void)terminal_io::draw(output_fd, "\r\n");
  if (!screen && line_open.exchange(false)) (void)write_all(output_fd, kLineEnd);
}

void set_line_open(bool open) {
  line_open.store(open);
}

}  // namespace hgbell::terminal_session
