#include "watch/watch_console.h"

#include "base/run_error.h"
#include "console/stream_io.h"

namespace hgbell {

int WatchConsole::write_warning(int, int, int, std::string_view text) {
  (void)write_all(error_fd_, "hgbell: warning: " + std::string(text) + std::string(kLineEnd));
  return 1;
}

void WatchConsole::write_notice(int, int, int, std::string_view text) {
  write_line_out(text);
}

void WatchConsole::write_log_header(std::string_view text) {
  write_line_out(text);
}

void WatchConsole::write_log_line(std::string_view text) {
  write_line_out(text);
}

std::string WatchConsole::read_line() {
  throw RunError("cannot read an answer", "the watch reads no input");
}

void WatchConsole::report_cause(const RunError& error) {
  (void)write_all(error_fd_, std::string("hgbell: ") + error.what() + std::string(kLineEnd));
}

void WatchConsole::write_line_out(std::string_view text) {
  // A log that is gone takes nothing more; the watch goes on.
  (void)write_all(output_fd_, std::string(text) + std::string(kLineEnd));
}

}  // namespace hgbell
