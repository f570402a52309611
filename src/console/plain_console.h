#pragma once

#include <string>

#include "console/console.h"
#include "console/redirected_input.h"
#include "console/stream_io.h"

namespace hgbell {

/// The console when standard output is not a terminal (a nightly event, a
/// log, CI): each screen row that is written becomes one plain text line,
/// trimmed of the blanks that only placed it, with no escape sequences and
/// in the order written. Several writes to one row make one line; a write
/// over text already on that row (a redraw), or left of what it holds,
/// starts a new line. Text goes out as soon as it is written; only a line's
/// end waits for the next row, and a signal that ends the program writes it.
class PlainConsole : public Console {
 public:
  /// `form` is that of the answers read from `input_fd`; what is written
  /// goes out as the bytes it is, as a log keeps them.
  PlainConsole(int input_fd, int output_fd, int error_fd, TextForm form = TextForm::of(TextForm::Kind::kBytes));
  ~PlainConsole() override;

  // The screen, whose rows are the log.
  void clear_screen() override;
  void write_line(std::string_view text) override;
  void write_screen_note(int, int, int, std::string_view) override {}
  void pause(std::chrono::milliseconds) override {}
  std::optional<std::chrono::milliseconds> redraw_interval() const override { return std::nullopt; }

  // Line input.
  std::string read_line() override;
  std::string read_path_line() override;
  std::size_t last_line_cut_from() const override { return input_.cut_from(); }
  bool last_line_kept_bytes() const override { return input_.kept_bytes(); }
  bool reads_utf8() const override { return input_.form().kind == TextForm::Kind::kUtf8; }
  void discard_typed_ahead() override {}
  bool can_retype() const override { return false; }

  // The rest of the log: its own lines, and on standard error warnings and
  // causes.
  void write_log_line(std::string_view text) override;
  void write_notice(int row, int column, int foreground, std::string_view text) override {
    write_line_at(row, column, foreground, text);
  }
  int write_warning(int row, int column, int foreground, std::string_view text) override;
  void report_cause(const RunError& error) override;

  void finish() override;

 protected:
  void apply_colour(int, int) override {}
  void apply_cursor(int row, int column) override;

 private:
  /// Ends the open line, if any text went out on it.
  void end_line();

  RedirectedInput input_;
  int output_fd_;
  int error_fd_;
  int row_ = 1;
  int column_ = 1;
  int line_row_ = 0;             // the row of the open line; 0: none
  std::string cells_;            // that row's cells, blanks where unwritten
  std::size_t written_end_ = 0;  // cells up to here are out; 0: none yet
};

}  // namespace hgbell
