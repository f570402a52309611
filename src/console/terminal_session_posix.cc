/*
 * Switches the terminal between its saved and its raw settings, sharing the state with signal
 * handlers through atomics. start comes first: until it has saved settings, entering and leaving
 * raw mode do nothing. set_prompt_row keeps the restoring bytes up to date while the program runs,
 * and both restore calls go through put_back, which acts once until the next start.
 */
#include <signal.h>
#include <termios.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>

#include "console/stream_io.h"
#include "console/terminal_session.h"
#include "ending/ending_signals.h"

namespace hgbell::terminal_session {

namespace {

int input_fd = -1;
int output_fd = -1;
bool screen = false;
bool have_saved = false;
termios saved{};
termios raw{};
std::atomic<bool> raw_active{false};
std::atomic<bool> restored{false};

// The restoring sequence is formatted ahead of time, since a signal handler
// may only write bytes that already exist. Two buffers, switched atomically.
char restore_bytes[2][kRestoreTextSize];
std::atomic<int> restore_index{0};
std::atomic<int> restore_length[2];

// A plain line has gone out without its line end.
std::atomic<bool> line_open{false};

void put_back() {
  if (restored.exchange(true)) return;
  if (screen) {
    int index = restore_index.load();
    (void)write_all(output_fd, restore_bytes[index], static_cast<std::size_t>(restore_length[index].load()));
  }
  if (have_saved) ::tcsetattr(input_fd, TCSADRAIN, &saved);
  raw_active.store(false);
}

void on_continue(int) {
  // tcsetattr may change errno, which the interrupted code may be about to read.
  int saved_errno = errno;
  if (raw_active.load() && have_saved) ::tcsetattr(input_fd, TCSADRAIN, &raw);
  errno = saved_errno;
}

}  // namespace

void set_prompt_row(int row) {
  // Fills the buffer not in use and switches the index last, so a signal in between still finds
  // the previous bytes with their own length.
  int next = 1 - restore_index.load();
  restore_length[next].store(restore_text(restore_bytes[next], row));
  restore_index.store(next);
}

void start(int in_fd, int out_fd, bool screen_output) {
  input_fd = in_fd;
  output_fd = out_fd;
  screen = screen_output;
  restored.store(false);
  set_prompt_row(1);
  if (::isatty(input_fd) && ::tcgetattr(input_fd, &saved) == 0) {
    have_saved = true;
    raw = saved;
    raw.c_iflag &= ~static_cast<tcflag_t>(BRKINT | ICRNL | INPCK | ISTRIP | IXON);
    raw.c_cflag |= CS8;
    raw.c_lflag &= ~static_cast<tcflag_t>(ECHO | ICANON | IEXTEN | ISIG);
    // A read blocks until one byte is there, then returns at once, with no timeout.
    raw.c_cc[VMIN] = 1;
    raw.c_cc[VTIME] = 0;
  }
  struct sigaction action;
  std::memset(&action, 0, sizeof action);
  action.sa_handler = on_continue;
  // Not while an ending signal's clean-up puts the terminal back.
  action.sa_mask = ending_signals();
  action.sa_flags = SA_RESTART;
  ::sigaction(SIGCONT, &action, nullptr);
}

void enter_raw() {
  if (!have_saved) return;
  raw_active.store(true);
  ::tcsetattr(input_fd, TCSADRAIN, &raw);
}

void leave_raw() {
  if (!have_saved) return;
  // Cleared before the settings change, so that a SIGCONT in between does not put raw mode back.
  raw_active.store(false);
  ::tcsetattr(input_fd, TCSADRAIN, &saved);
}

void restore() {
  put_back();
}

void restore_on_ending() {
  put_back();
  if (screen) (void)write_all(output_fd, "\r\n", 2);
  // The exchange also clears the flag, so a second call adds no further line end.
  if (!screen && line_open.exchange(false)) (void)write_all(output_fd, "\n", 1);
}

void set_line_open(bool open) {
  line_open.store(open);
}

}  // namespace hgbell::terminal_session
