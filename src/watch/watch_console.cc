#include "watch/watch_console.h"

#include "base/run_error.h"
#include "console/stream_io.h"

namespace hgbell {

void WatchConsole::write_log_line(std::string_view text) {
  // A log that is gone takes nothing more; the watch goes on.
  (void)write_all(output_fd_, std::string(text) + std::string(kLineEnd));
}

void WatchConsole::write_notice(int, int, int, std::string_view text) {
  write_log_line(text);
}

int WatchConsole::write_warning(int, int, int, std::string_view text) {
  (void)write_all(error_fd_, warning_output_line(text));
  return 1;
}

void WatchConsole::report_cause(const RunError& error) {
  (void)write_all(error_fd_, error_output_line(error.what()));
}

}  // namespace hgbell
