#include "console/terminal_console.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <optional>
#include <utility>
#include <vector>

#include "base/cp437.h"
#include "base/run_error.h"
#include "console/line_editor.h"
#include "console/stream_io.h"
#include "console/terminal_io.h"
#include "console/terminal_session.h"
#include "console/word_wrap.h"

namespace hgbell {

TerminalConsole::TerminalConsole(int input_fd, int output_fd, int error_fd, Clock& clock, TextForm form)
    : input_fd_(input_fd),
      output_fd_(output_fd),
      error_fd_(error_fd),
      clock_(clock),
      form_(form),
      keyboard_(is_terminal(input_fd)),
      redirected_(input_fd, std::move(form)) {
  emit("\x1b[?25l");  // the cursor stays hidden except while a line is typed
  apply_colour(7, 0);
}

TerminalConsole::~TerminalConsole() {
  if (!finished_) {
    try {
      finish();
    } catch (const RunError&) {
      terminal_session::restore();  // the terminal is gone; nothing to show
    }
  }
}

void TerminalConsole::emit_text(std::string_view text) {
  // Escape sequences are ASCII, which both forms share: an echo, text and
  // cursor moves mixed, goes through here whole.
  if (form_.kind == TextForm::Kind::kUtf8) {
    emit(cp437::to_utf8(text));
  } else if (form_.kind == TextForm::Kind::kEightBit) {
    std::string shown(text);
    for (char& c : shown) {
      const auto byte = static_cast<unsigned char>(c);
      if (byte < 0x80) continue;
      const auto at = std::find(form_.upper.begin(), form_.upper.end(), cp437::character_of(byte));
      c = at != form_.upper.end() ? static_cast<char>(0x80 + (at - form_.upper.begin())) : '?';
    }
    emit(shown);
  } else {
    emit(text);
  }
}

void TerminalConsole::flush() {
  if (pending_.empty()) return;
  std::string bytes;
  bytes.swap(pending_);
  if (!terminal_io::draw(output_fd_, bytes)) throw RunError::from_errno("cannot write to the terminal", errno);
}

void TerminalConsole::clear_screen() {
  emit("\x1b[2J\x1b[H");
  row_ = 1;
  column_ = 1;
  lowest_row_ = 0;
  terminal_session::set_prompt_row(1);
  flush();
}

void TerminalConsole::apply_colour(int foreground, int background) {
  foreground_ = foreground;
  background_ = background;
  std::string sequence = "\x1b[0;";
  if (foreground >= 16) sequence += "5;";
  int colour = foreground & 15;
  sequence += std::to_string(colour >= 8 ? 90 + palette::kAnsiOrder[colour - 8] : 30 + palette::kAnsiOrder[colour]);
  sequence += ";" + std::to_string(40 + palette::kAnsiOrder[background]) + "m";
  emit(sequence);
}

void TerminalConsole::apply_cursor(int row, int column) {
  row_ = row;
  column_ = column;
  emit("\x1b[" + std::to_string(row) + ";" + std::to_string(column) + "H");
}

void TerminalConsole::write_line(std::string_view text) {
  emit_text(text);
  // Where the text ends, counting the wrap after column 80.
  int last_row = row_ + static_cast<int>((column_ - 1 + static_cast<int>(text.size()) - 1) / kColumns);
  if (text.empty()) last_row = row_;
  if (last_row > lowest_row_) {
    lowest_row_ = last_row;
    terminal_session::set_prompt_row(lowest_row_ + 1);
  }
  row_ = last_row + 1;
  column_ = 1;
  flush();
}

std::string TerminalConsole::read_line() {
  return typed_line(RedirectedInput::Kind::kText);
}

std::string TerminalConsole::read_path_line() {
  const std::string line = typed_line(RedirectedInput::Kind::kPath);
  // Typed one character a cell, in the code page; a path goes back to the
  // UTF-8 that was typed.
  return keyboard_ && form_.kind == TextForm::Kind::kUtf8 ? cp437::to_utf8(line) : line;
}

std::string TerminalConsole::typed_line(RedirectedInput::Kind kind) {
  if (!keyboard_) {
    flush();
    return redirected_.read_line(kind);
  }
  emit("\x1b[?25h");
  flush();
  std::string line = edit_line();
  emit("\x1b[?25l");
  flush();
  kept_bytes_ = form_.kind == TextForm::Kind::kBytes &&
                std::any_of(line.begin(), line.end(), [](char c) { return static_cast<unsigned char>(c) >= 0x80; });
  return line;
}

void TerminalConsole::discard_typed_ahead() {
  if (!keyboard_) return;
  terminal_session::RawMode raw;
  // Pasted lines may still be on their way: until the keyboard is quiet.
  while (terminal_io::wait_for_key(input_fd_, std::chrono::milliseconds(50), clock_))
    terminal_io::discard_keys(input_fd_);
}

void TerminalConsole::show_refusal(LineEditor& editor, int input_row, int input_column, char32_t character) {
  // Below the longest line the input place can hold and one blank row.
  const int note_row = input_row + (input_column - 1 + static_cast<int>(kMaxLineLength)) / kColumns + 2;
  constexpr int kNoteRows = 2;
  const int room = kColumns - input_column;  // up to column 79: no wrap
  const std::vector<std::string> lines =
      wrap_at_words("Not typed: " + unstorable_reason(character) + ".", static_cast<std::size_t>(room), 2);
  const int foreground = foreground_;
  const int background = background_;
  for (int i = 0; i < kNoteRows && note_row + i <= kRows; ++i) {
    std::string text = i < static_cast<int>(lines.size()) ? lines[static_cast<std::size_t>(i)] : "";
    text.resize(static_cast<std::size_t>(room), ' ');  // over an earlier note
    apply_colour(palette::kLightRed, 0);
    apply_cursor(note_row + i, input_column);
    emit_text(text);
    if (note_row + i > lowest_row_) {
      lowest_row_ = note_row + i;
      terminal_session::set_prompt_row(lowest_row_ + 1);
    }
  }
  apply_colour(foreground, background);
  apply_cursor(input_row + editor.cursor_row_offset(), editor.cursor_column());
  editor.cursor_put_back();
}

std::string TerminalConsole::edit_line() {
  LineEditor editor(column_);
  int input_row = row_;
  // Keeps the console's idea of the cursor and of the rows in use in step
  // with what the echo did, also when Ctrl-C ends the input.
  auto follow_echo = [&] {
    row_ = input_row + editor.screen_row_offset();
    column_ = editor.screen_column();
    int lowest = input_row + editor.lowest_row_offset();
    if (editor.lowest_row_offset() >= 0 && lowest > lowest_row_) {
      lowest_row_ = lowest;
      terminal_session::set_prompt_row(lowest_row_ + 1);
    }
  };
  // A UTF-8 terminal sends a character of the code page as up to three
  // bytes; the editor gets its one byte.
  // A character the code page lacks (or the picture of a control byte) is
  // refused as a key, and the line typed so far stays.
  const int input_column = column_;
  cp437::Utf8Decoder decoder;
  // One of another character set of a byte a character sends that byte,
  // which the code page may have too; one it has no character for beeps.
  auto feed = [&](unsigned char byte) -> LineEditor::Step {
    if (form_.kind == TextForm::Kind::kEightBit && byte >= 0x80) {
      const char32_t character = form_.upper[byte - 0x80];
      if (character == 0) return {"\a"};
      if (const std::optional<unsigned char> mapped = cp437::byte_of(character)) return editor.feed(*mapped);
      show_refusal(editor, input_row, input_column, character);
      return editor.refuse();
    }
    if (form_.kind != TextForm::Kind::kUtf8) return editor.feed(byte);
    for (;;) {
      switch (decoder.feed(byte)) {
        case cp437::Utf8Decoder::Result::kMore:
          return {};
        case cp437::Utf8Decoder::Result::kCharacter:
          if (const std::optional<unsigned char> mapped = cp437::shown_byte_of(decoder.character())) {
            // A picture typed (the heart) is a character, not its control's key.
            if (decoder.character() >= 0x80 && *mapped < 0x20) return editor.type_character(*mapped);
            return editor.feed(*mapped);
          }
          show_refusal(editor, input_row, input_column, decoder.character());
          return editor.refuse();
        case cp437::Utf8Decoder::Result::kInvalid:
          return {"\a"};
        case cp437::Utf8Decoder::Result::kCutShort:
          continue;  // the byte starts afresh
      }
    }
  };
  terminal_session::RawMode raw;
  for (;;) {
    if (editor.in_sequence()) {
      // The bytes of one key's sequence come together; a lone Escape is
      // followed by nothing.
      if (!terminal_io::wait_for_key(input_fd_, kEscapeWait, clock_)) {
        emit(editor.idle().echo);
        flush();
        continue;
      }
    }
    const int byte = terminal_io::read_key(input_fd_);
    if (byte < 0 && errno != 0) throw RunError::from_errno("cannot read keyboard", errno);
    if (byte < 0) throw RunError("cannot read keyboard", "input past end of file");
    LineEditor::Step step = feed(static_cast<unsigned char>(byte));
    emit_text(step.echo);
    follow_echo();
    flush();
    if (step.outcome == LineEditor::Outcome::kDone) return editor.text();
    if (step.outcome == LineEditor::Outcome::kBreak) throw BreakRequest{};
  }
}

void TerminalConsole::pause(std::chrono::milliseconds limit) {
  flush();
  if (!keyboard_) {
    clock_.wait(limit);
    return;
  }
  terminal_session::RawMode raw;
  // The key only ends the wait.
  if (terminal_io::wait_for_key(input_fd_, limit, clock_)) terminal_io::discard_keys(input_fd_);
}

void TerminalConsole::report_cause(const RunError& error) {
  cause_ = error.what();
}

void TerminalConsole::finish() {
  finished_ = true;
  flush();
  // Puts the cursor below the last line written, resets the attributes,
  // shows the cursor and gives the terminal its settings back.
  terminal_session::restore();
  if (cause_ && !write_all(error_fd_, error_output_line(*cause_))) {
    throw RunError::from_errno("cannot write to standard error", errno);
  }
}

}  // namespace hgbell
