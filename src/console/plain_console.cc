#include "console/plain_console.h"

#include "console/stream_io.h"
#include "files/run_error.h"

namespace hgbell {

PlainConsole::PlainConsole(int input_fd, int output_fd, int error_fd)
    : input_(input_fd), output_fd_(output_fd), error_fd_(error_fd) {}

PlainConsole::~PlainConsole() {
  flush_row();
}

void PlainConsole::flush_row() {
  if (pending_row_ == 0) return;
  std::size_t begin = pending_.find_first_not_of(' ');
  if (begin != std::string::npos) {
    std::size_t end = pending_.find_last_not_of(' ');
    std::string line = pending_.substr(begin, end + 1 - begin);
    line.push_back('\n');
    (void)write_all(output_fd_, line);  // a log that is gone takes nothing more
  }
  pending_row_ = 0;
  pending_.clear();
}

void PlainConsole::clear_screen() {
  flush_row();
  row_ = 1;
  column_ = 1;
}

void PlainConsole::apply_cursor(int row, int column) {
  row_ = row;
  column_ = column;
}

void PlainConsole::write_line(std::string_view text) {
  // A write over cells that already hold text is a redraw: the row so far
  // becomes its own line first. Writing over blanks only adds to the row.
  std::size_t start = static_cast<std::size_t>(column_ - 1);
  bool overwrites = false;
  if (pending_row_ == row_) {
    for (std::size_t i = start; i < start + text.size() && i < pending_.size(); ++i) {
      if (pending_[i] != ' ') overwrites = true;
    }
  }
  if (pending_row_ != row_ || overwrites) flush_row();
  if (pending_row_ == 0) {
    pending_row_ = row_;
    pending_.assign(static_cast<std::size_t>(kColumns), ' ');
  }
  if (pending_.size() < start + text.size()) pending_.resize(start + text.size(), ' ');
  pending_.replace(start, text.size(), text);
  column_ = 1;
  row_ = row_ + 1;
}

std::string PlainConsole::read_line() {
  flush_row();
  return input_.read_line();
}

void PlainConsole::report_cause(const RunError& error) {
  flush_row();
  (void)write_all(error_fd_, std::string("hgbell: ") + error.what() + "\n");
}

void PlainConsole::finish() {
  flush_row();
}

}  // namespace hgbell
