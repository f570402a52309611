/*
 * Edits one line in memory and returns, for each byte fed in, the terminal bytes that bring the
 * screen into line with it. feed() passes the byte to text_byte() or, inside an escape sequence,
 * to sequence_byte(), which ends in key(). Text is changed in type() and erase_at_cursor(); show()
 * and move_to() build the echo and keep screen_ at the place the terminal cursor will have. Echoes
 * must be written in order, since each move is relative to the one before.
 */
#include "console/line_editor.h"

#include <algorithm>

#include "console/console.h"

namespace hgbell {

namespace {

constexpr unsigned char kEscapeByte = 0x1b;

bool control_byte(unsigned char byte) {
  return byte < 0x20 || byte == 0x7f;
}

}  // namespace

// start_ counts from 0 and is declared before screen_, so it is already set when screen_ copies
// it.
LineEditor::LineEditor(int start_column)
    : start_(std::clamp(start_column, 1, static_cast<int>(kWidth)) - 1), screen_(start_) {}

LineEditor::Step LineEditor::feed(unsigned char byte) {
  Step step;
  if (state_ == State::kText) {
    text_byte(byte, step);
  } else {
    sequence_byte(byte, step);
  }
  return step;
}

LineEditor::Step LineEditor::idle() {
  Step step;
  if (state_ != State::kText) {
    state_ = State::kText;
    beep(step);
  }
  return step;
}

LineEditor::Step LineEditor::type_character(unsigned char byte) {
  Step step;
  if (state_ != State::kText) {
    state_ = State::kText;  // an Escape alone before it, refused as after any key
    beep(step);
  }
  // Going past text_byte() keeps a byte such as 8 from acting as Backspace.
  type(std::string(1, static_cast<char>(byte)), step);
  return step;
}

LineEditor::Step LineEditor::refuse() {
  Step step;
  beep(step);
  return step;
}

void LineEditor::text_byte(unsigned char byte, Step& step) {
  switch (byte) {
    case '\r':
    case '\n':
      cursor_ = text_.size();  // the cursor stays after the text
      move_to(place_of(cursor_), step);
      step.outcome = Outcome::kDone;
      return;
    case 3:  // Ctrl-C
      // Only the echo gets this word; text_ stays as typed.
      show("*Break*", step);
      step.outcome = Outcome::kBreak;
      return;
    case 8:  // Ctrl-H, and the Backspace of some terminals
    case 0x7f:
      if (cursor_ == 0) return beep(step);
      move_to(place_of(cursor_ - 1), step);
      --cursor_;
      erase_at_cursor(step);
      return;
    case '\t':
      // At position 3 this types 5 blanks in one call, so a tab that does not fit is refused
      // whole.
      type(std::string(tab_blanks(cursor_), ' '), step);
      return;
    case kEscapeByte:
      state_ = State::kEscape;
      return;
    default:
      if (control_byte(byte)) return beep(step);
      type(std::string(1, static_cast<char>(byte)), step);
  }
}

void LineEditor::sequence_byte(unsigned char byte, Step& step) {
  if (state_ == State::kEscape) {
    if (byte == '[' || byte == 'O') {
      state_ = byte == '[' ? State::kCsi : State::kSs3;
      parameters_.clear();
      overlong_ = false;
    } else if (byte == kEscapeByte) {
      // The state stays kEscape, since this second Escape may itself begin a sequence.
      beep(step);  // the first Escape was pressed alone
    } else if (control_byte(byte)) {
      // An Escape alone, then a key that means something by itself.
      state_ = State::kText;
      beep(step);
      text_byte(byte, step);
    } else {
      state_ = State::kText;  // Alt with a key: taken whole, refused
      beep(step);
    }
    return;
  }
  if (byte >= 0x20 && byte <= 0x3f) {  // parameter and intermediate bytes
    if (parameters_.size() < 8) {
      parameters_.push_back(static_cast<char>(byte));
    } else {
      // Reading goes on to the final byte, so the excess is not typed as text; the key then counts
      // as unknown.
      overlong_ = true;
    }
    return;
  }
  State form = state_;
  // This must come before text_byte() below, which sets the state anew when the byte is another
  // Escape.
  state_ = State::kText;
  if (byte >= 0x40 && byte <= 0x7e) {
    key(form == State::kCsi ? csi_key(byte) : ss3_key(byte), step);
    return;
  }
  // The sequence was cut short. A control byte (Enter, Ctrl-C, another
  // Escape) still counts as itself; any other byte belonged to the sequence.
  beep(step);
  if (control_byte(byte)) text_byte(byte, step);
}

LineEditor::Key LineEditor::lettered_key(unsigned char final_byte) {
  switch (final_byte) {
    case 'D':
      return Key::kLeft;
    case 'C':
      return Key::kRight;
    case 'H':
      return Key::kHome;
    case 'F':
      return Key::kEnd;
    default:
      return Key::kUnknown;
  }
}

LineEditor::Key LineEditor::csi_key(unsigned char final_byte) const {
  if (overlong_) return Key::kUnknown;
  // A modified key such as ESC[1;5D has the parameters "1;5", matches nothing here and is refused.
  if (parameters_.empty() || parameters_ == "1") {
    const Key key = lettered_key(final_byte);
    if (key != Key::kUnknown) return key;
  }
  if (final_byte == '~') {
    if (parameters_ == "1" || parameters_ == "7") return Key::kHome;
    if (parameters_ == "4" || parameters_ == "8") return Key::kEnd;
    if (parameters_ == "2") return Key::kInsert;
    if (parameters_ == "3") return Key::kDelete;
  }
  return Key::kUnknown;
}

LineEditor::Key LineEditor::ss3_key(unsigned char final_byte) const {
  if (overlong_ || !parameters_.empty()) return Key::kUnknown;
  return lettered_key(final_byte);
}

void LineEditor::key(Key key, Step& step) {
  switch (key) {
    case Key::kLeft:
      if (cursor_ == 0) return beep(step);
      --cursor_;
      break;
    case Key::kRight:
      if (cursor_ == text_.size()) return beep(step);
      ++cursor_;
      break;
    case Key::kHome:
      cursor_ = 0;
      break;
    case Key::kEnd:
      cursor_ = text_.size();
      break;
    case Key::kInsert:
      insert_ = !insert_;
      return;
    case Key::kDelete:
      if (cursor_ == text_.size()) return beep(step);
      erase_at_cursor(step);
      return;
    case Key::kUnknown:
      return beep(step);
  }
  move_to(place_of(cursor_), step);
}

void LineEditor::type(const std::string& typed, Step& step) {
  // Overwriting lengthens the line only past its end: with 10 characters, the cursor at 8 and 5
  // blanks typed, the result is 13 long, against 15 when inserting.
  std::size_t length = insert_ ? text_.size() + typed.size() : std::max(text_.size(), cursor_ + typed.size());
  if (length > kMaxLineLength) return beep(step);
  if (insert_) {
    text_.insert(cursor_, typed);
    // show() writes where the terminal cursor stands. Each edit therefore ends with
    // move_to(place_of(cursor_)), which the next one relies on.
    show(text_.substr(cursor_), step);  // the rest of the line moves right
  } else {
    // Near the end fewer characters are replaced than typed: with one left and 5 blanks, one is
    // replaced and 4 are added.
    text_.replace(cursor_, std::min(typed.size(), text_.size() - cursor_), typed);
    show(typed, step);
  }
  cursor_ += typed.size();
  move_to(place_of(cursor_), step);
}

void LineEditor::erase_at_cursor(Step& step) {
  text_.erase(cursor_, 1);
  show(text_.substr(cursor_) + " ", step);  // the blank wipes the old last character
  move_to(place_of(cursor_), step);
}

void LineEditor::show(const std::string& bytes, Step& step) {
  step.echo += bytes;
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    // Taken before the step forward, so a character in column 80 does not count the row below as
    // written.
    lowest_ = std::max(lowest_, screen_);
    ++screen_;
  }
  // Filling a row from place 0 leaves screen_ at 80, while the terminal still holds its cursor in
  // column 80 of the old row.
  wrap_pending_ = !bytes.empty() && screen_ % kWidth == 0;
}

void LineEditor::move_to(long place, Step& step) {
  if (place == screen_) return;
  if (wrap_pending_) {
    // Terminals disagree on where a cursor that has just filled column 80
    // moves to; a carriage return puts it on firm ground first.
    step.echo.push_back('\r');
    // Back to the start of the row just filled: 80 becomes 79 / 80 * 80 = 0. Without the minus 1
    // it would be one row too low.
    screen_ = (screen_ - 1) / kWidth * kWidth;
    wrap_pending_ = false;
  }
  // From place 82 to 78 the rows differ by -1 and the columns by 76, so the echo is one up and 76
  // right.
  long rows = place / kWidth - screen_ / kWidth;
  long columns = place % kWidth - screen_ % kWidth;
  if (rows < 0) step.echo += "\x1b[" + std::to_string(-rows) + "A";
  if (rows > 0) step.echo += "\x1b[" + std::to_string(rows) + "B";
  if (columns > 0) step.echo += "\x1b[" + std::to_string(columns) + "C";
  if (columns < 0) step.echo += "\x1b[" + std::to_string(-columns) + "D";
  screen_ = place;
}

}  // namespace hgbell
