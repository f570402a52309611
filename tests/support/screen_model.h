#pragma once

#include <array>
#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <vector>

#include "console/console.h"

namespace hgbell {

/// A console that draws into 80 x 25 cells of character and colour
/// attribute, for tests: they assert rows, columns and colours here instead
/// of reading escape sequences. Typed lines come from a script; of the log
/// it keeps what a terminal shows.
class ScreenModel : public Console {
 public:
  struct Cell {
    char character = ' ';
    std::uint8_t attribute = colour_attribute(7, 0);
  };

  ScreenModel();

  void clear_screen() override;
  void write_line(std::string_view text) override;
  void pause(std::chrono::milliseconds limit) override;
  std::optional<std::chrono::milliseconds> redraw_interval() const override { return std::chrono::milliseconds(50); }

  std::string read_line() override;
  std::string read_path_line() override { return read_line(); }
  std::size_t last_line_cut_from() const override { return 0; }
  bool last_line_kept_bytes() const override { return kept_bytes_; }
  bool reads_utf8() const override { return false; }
  bool can_retype() const override { return can_retype_; }
  void discard_typed_ahead() override { ++discards_; }

  // The log as a terminal keeps it: notices and warnings on the screen.
  void write_log_line(std::string_view) override {}
  void write_notice(int row, int column, int foreground, std::string_view text) override {
    write_line_at(row, column, foreground, text);
  }
  int write_warning(int row, int column, int foreground, std::string_view text) override {
    return write_wrapped(row, column, foreground, text);
  }
  void report_cause(const RunError& error) override;

  void finish() override { finished_ = true; }

  /// Lines that read_line returns, in order; an entry of kBreak acts as
  /// Ctrl-C. When the script runs out, read_line fails as at end of input.
  void script_input(std::vector<std::string> lines);
  static inline const std::string kBreak = "\x03";
  /// An entry of kEuro acts as a line of redirected UTF-8 input holding
  /// the euro sign, which code page 437 lacks.
  static inline const std::string kEuro = "\x04";
  /// Makes a scripted line with a byte at or above 128 count as kept as it
  /// came, in a character set not read.
  void set_keeps_bytes(bool keeps) { keeps_bytes_ = keeps; }
  /// Makes the scripted lines act as redirected input (true: a keyboard).
  void set_can_retype(bool can) { can_retype_ = can; }

  /// Row `row` (1-25) as 80 characters.
  std::string row_text(int row) const;
  /// `length` characters from row, column.
  std::string text_at(int row, int column, std::size_t length) const;
  std::uint8_t attribute_at(int row, int column) const;
  /// True when every cell of the screen is a blank.
  bool blank() const;
  int cursor_row() const { return row_; }
  int cursor_column() const { return column_; }
  int clear_count() const { return clears_; }
  /// How often what was typed ahead was dropped.
  int discard_count() const { return discards_; }
  const std::vector<std::chrono::milliseconds>& pauses() const { return pauses_; }
  const std::optional<std::string>& reported_cause() const { return cause_; }
  bool finished() const { return finished_; }

 protected:
  void apply_colour(int foreground, int background) override;
  void apply_cursor(int row, int column) override;

 private:
  void put(char character);
  void next_row();

  std::array<std::array<Cell, kColumns>, kRows> cells_;
  std::uint8_t attribute_ = colour_attribute(7, 0);
  int background_ = 0;
  int row_ = 1;
  int column_ = 1;
  int clears_ = 0;
  std::deque<std::string> input_;
  std::vector<std::chrono::milliseconds> pauses_;
  std::optional<std::string> cause_;
  bool finished_ = false;
  bool can_retype_ = true;
  bool keeps_bytes_ = false;
  bool kept_bytes_ = false;
  int discards_ = 0;
};

}  // namespace hgbell
