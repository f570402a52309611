#pragma once

#include <optional>
#include <string>

#include "base/clock.h"
#include "console/console.h"
#include "console/line_editor.h"
#include "console/redirected_input.h"
#include "console/stream_io.h"

namespace hgbell {

/// The console on a real terminal: ANSI (ECMA-48) sequences for clearing,
/// colour and cursor placement, text written as bytes. The terminal is put
/// back as it was on every way out (see terminal_session). On a UTF-8
/// terminal, or one of another character set of a byte a character, the
/// code page 437 texts are shown in its characters, and what is typed is
/// read back into the code page, one character a cell.
class TerminalConsole final : public Console {
 public:
  /// `clock` measures its waits for a key, and passes a pause without a
  /// keyboard.
  TerminalConsole(int input_fd, int output_fd, int error_fd, Clock& clock, TextForm form = {});
  ~TerminalConsole() override;

  // The screen.
  void clear_screen() override;
  void write_line(std::string_view text) override;
  void pause(std::chrono::milliseconds limit) override;
  std::optional<std::chrono::milliseconds> redraw_interval() const override { return std::chrono::milliseconds(50); }

  // Line input.
  std::string read_line() override;
  std::string read_path_line() override;
  std::size_t last_line_cut_from() const override { return keyboard_ ? 0 : redirected_.cut_from(); }
  bool last_line_kept_bytes() const override { return keyboard_ ? kept_bytes_ : redirected_.kept_bytes(); }
  bool reads_utf8() const override { return form_.kind == TextForm::Kind::kUtf8; }
  /// A keyboard can type a refused answer again; redirected input cannot.
  bool can_retype() const override { return keyboard_; }
  void discard_typed_ahead() override;

  // What of the log a terminal shows: notices and warnings on the screen,
  // the cause once the terminal is put back.
  void write_log_line(std::string_view) override {}
  void write_notice(int row, int column, int foreground, std::string_view text) override {
    write_line_at(row, column, foreground, text);
  }
  int write_warning(int row, int column, int foreground, std::string_view text) override {
    return write_wrapped(row, column, foreground, text);
  }
  void report_cause(const RunError& error) override;

  void finish() override;

 protected:
  void apply_colour(int foreground, int background) override;
  void apply_cursor(int row, int column) override;

 private:
  void emit(std::string_view bytes) { pending_.append(bytes); }
  /// Text of the code page, in the terminal's form.
  void emit_text(std::string_view text);
  void flush();
  /// The line typed at the keyboard, or read from redirected input.
  std::string typed_line(RedirectedInput::Kind kind);
  std::string edit_line();
  /// Says below the input place why a key was refused, and puts the
  /// cursor back where the editor has it.
  void show_refusal(LineEditor& editor, int input_row, int input_column, char32_t character);

  /// How long the bytes after an Escape may take to arrive before it counts
  /// as the Escape key alone.
  static constexpr std::chrono::milliseconds kEscapeWait{100};

  int input_fd_;
  int output_fd_;
  int error_fd_;
  Clock& clock_;
  TextForm form_;
  bool keyboard_;  // standard input is a terminal too
  RedirectedInput redirected_;
  std::string pending_;
  int row_ = 1;
  int column_ = 1;
  int lowest_row_ = 0;  // the lowest row written since the last clear
  int foreground_ = 7;
  int background_ = 0;
  std::optional<std::string> cause_;
  bool finished_ = false;
  bool kept_bytes_ = false;  // the last line typed, in a character set not read
};

}  // namespace hgbell
