#include "console/terminal_console.h"

#include <cerrno>
#include <chrono>
#include <optional>
#include <thread>

#include "base/cp437.h"
#include "base/run_error.h"
#include "console/line_editor.h"
#include "console/stream_io.h"
#include "console/terminal_io.h"
#include "console/terminal_session.h"

namespace hgbell {

namespace {

// PC palette order (black, blue, green, cyan, red, magenta, brown, grey)
// to ANSI order (black, red, green, yellow, blue, magenta, cyan, white).
constexpr int kAnsiColour[8] = {0, 4, 2, 6, 1, 5, 3, 7};

}  // namespace

TerminalConsole::TerminalConsole(int input_fd, int output_fd, int error_fd, TextForm form)
    : input_fd_(input_fd),
      output_fd_(output_fd),
      error_fd_(error_fd),
      form_(form),
      keyboard_(is_terminal(input_fd)),
      redirected_(input_fd, form) {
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
  if (form_ == TextForm::kUtf8) {
    emit(cp437::to_utf8(text));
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
  std::string sequence = "\x1b[0;";
  if (foreground >= 16) sequence += "5;";
  int colour = foreground & 15;
  sequence += std::to_string(colour >= 8 ? 90 + kAnsiColour[colour - 8] : 30 + kAnsiColour[colour]);
  sequence += ";" + std::to_string(40 + kAnsiColour[background]) + "m";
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
  if (!keyboard_) {
    flush();
    return redirected_.read_line();
  }
  emit("\x1b[?25h");
  flush();
  std::string line;
  try {
    line = edit_line();
  } catch (const UnstorableCharacter&) {
    emit("\x1b[?25l");  // the question is asked again
    flush();
    throw;
  }
  emit("\x1b[?25l");
  flush();
  return line;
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
  cp437::Utf8Decoder decoder;
  auto feed = [&](unsigned char byte) -> LineEditor::Step {
    if (form_ != TextForm::kUtf8) return editor.feed(byte);
    for (;;) {
      switch (decoder.feed(byte)) {
        case cp437::Utf8Decoder::Result::kMore:
          return {};
        case cp437::Utf8Decoder::Result::kCharacter:
          if (const std::optional<unsigned char> mapped = cp437::byte_of(decoder.character())) {
            return editor.feed(*mapped);
          }
          throw UnstorableCharacter{decoder.character()};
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
      if (!terminal_io::wait_for_key(input_fd_, kEscapeWait)) {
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
    std::this_thread::sleep_for(limit);
    return;
  }
  terminal_session::RawMode raw;
  // The key only ends the wait.
  if (terminal_io::wait_for_key(input_fd_, limit)) terminal_io::discard_keys(input_fd_);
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
  if (cause_ && !write_all(error_fd_, "hgbell: " + *cause_ + std::string(kLineEnd))) {
    throw RunError::from_errno("cannot write to standard error", errno);
  }
}

}  // namespace hgbell
