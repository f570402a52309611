#pragma once

#include <string>

#include "console/console.h"
#include "console/redirected_input.h"

namespace hgbell {

/// The console when standard output is not a terminal (a nightly event, a
/// log, CI): each screen row that is written becomes one plain text line,
/// trimmed of the blanks that only placed it, with no escape sequences and
/// in the order written. Several writes to one row make one line; a write
/// over text already on that row (a redraw) starts a new line.
class PlainConsole : public Console {
 public:
  PlainConsole(int input_fd, int output_fd, int error_fd);
  ~PlainConsole() override;

  void clear_screen() override;
  void write_line(std::string_view text) override;
  std::string read_line() override;
  bool can_retype() const override { return false; }
  void pause(std::chrono::milliseconds) override {}
  std::chrono::milliseconds redraw_interval() const override { return kOnlyFinal; }
  void report_cause(const RunError& error) override;
  void finish() override;

 protected:
  void apply_colour(int, int) override {}
  void apply_cursor(int row, int column) override;

 private:
  void flush_row();

  RedirectedInput input_;
  int output_fd_;
  int error_fd_;
  int row_ = 1;
  int column_ = 1;
  int pending_row_ = 0;  // 0: nothing pending
  std::string pending_;  // the pending row's cells, blanks where unwritten
};

}  // namespace hgbell
