#include "console/plain_console.h"

#include <utility>

#include "base/run_error.h"
#include "console/stream_io.h"
#include "console/terminal_session.h"

namespace hgbell {

PlainConsole::PlainConsole(int input_fd, int output_fd, int error_fd, TextForm form)
    : input_(input_fd, std::move(form)), output_fd_(output_fd), error_fd_(error_fd) {}

PlainConsole::~PlainConsole() {
  end_line();
}

void PlainConsole::end_line() {
  if (line_row_ != 0 && written_end_ > 0) (void)write_all(output_fd_, kLineEnd);
  terminal_session::set_line_open(false);
  line_row_ = 0;
  written_end_ = 0;
  cells_.clear();
}

void PlainConsole::clear_screen() {
  end_line();
  row_ = 1;
  column_ = 1;
}

void PlainConsole::apply_cursor(int row, int column) {
  row_ = row;
  column_ = column;
}

void PlainConsole::write_line(std::string_view text) {
  const std::size_t start = static_cast<std::size_t>(column_ - 1);
  const std::size_t first = text.find_first_not_of(' ');
  column_ = 1;
  row_ = row_ + 1;
  const int row = row_ - 1;
  // A write over cells that already hold text is a redraw, and one that
  // begins left of what went out cannot be put before it: either way the
  // row so far becomes its own line. Writing over blanks adds to the row.
  bool new_line = line_row_ != row;
  if (!new_line) {
    for (std::size_t i = start; i < start + text.size() && i < cells_.size(); ++i) {
      if (cells_[i] != ' ') new_line = true;
    }
    if (first != std::string_view::npos && start + first < written_end_) new_line = true;
  }
  if (new_line) end_line();
  if (line_row_ == 0) {
    line_row_ = row;
    cells_.assign(static_cast<std::size_t>(kColumns), ' ');
  }
  if (cells_.size() < start + text.size()) cells_.resize(start + text.size(), ' ');
  cells_.replace(start, text.size(), text);
  if (first == std::string_view::npos) return;  // blanks only: nothing to show yet

  // Out goes the text less its trailing blanks, after the blanks between it
  // and what went out before it on this row.
  const std::size_t last = text.find_last_not_of(' ');
  std::string bytes;
  if (written_end_ > 0) bytes.assign(start + first - written_end_, ' ');
  bytes.append(text.substr(first, last + 1 - first));
  (void)write_all(output_fd_, bytes);  // a log that is gone takes nothing more
  written_end_ = start + last + 1;
  terminal_session::set_line_open(true);
}

std::string PlainConsole::read_line() {
  end_line();
  return input_.read_line();
}

std::string PlainConsole::read_path_line() {
  end_line();
  return input_.read_line(RedirectedInput::Kind::kPath);
}

void PlainConsole::report_cause(const RunError& error) {
  end_line();
  (void)write_all(error_fd_, error_output_line(error.what()));
}

int PlainConsole::write_warning(int, int, int, std::string_view text) {
  // Its own line where both streams go to one file (2>&1), not the end of
  // the row before it.
  end_line();
  (void)write_all(error_fd_, warning_output_line(text));
  return 1;
}

void PlainConsole::write_log_line(std::string_view text) {
  end_line();
  (void)write_all(output_fd_, std::string(text) + std::string(kLineEnd));
}

void PlainConsole::finish() {
  end_line();
}

}  // namespace hgbell
