#pragma once

#include <cstddef>
#include <string>

namespace hgbell {

/// Blanks a tab becomes when typed at `position` (0-based) of a line: up to
/// the next multiple of 8 characters.
constexpr std::size_t tab_blanks(std::size_t position) {
  return 8 - position % 8;
}

/// The keyboard side of read line, as pure logic: bytes of typed keys go in,
/// and out come the line, its cursor and the bytes that echo each change on
/// the terminal. The echo starts where the terminal cursor stands when the
/// input begins (the input place) and uses only relative moves, rewrites and
/// BEL, so it is drawn in whatever colour is current.
///
/// Keys: printable bytes (32-126, 128-255) are typed in, in insert mode
/// (the default) or overwrite mode; Tab types blanks up to the next multiple
/// of 8; Left/Right, Home/End, Backspace, Delete and Insert edit; Enter (CR
/// or LF) ends the line; Ctrl-C breaks off. The escape sequences of these
/// keys are taken whole, in their CSI and SS3 forms; any other sequence is
/// taken whole and refused, as is any other control byte. A refused key, or
/// one that would make the line longer than 255 characters, beeps.
class LineEditor {
 public:
  enum class Outcome { kEditing, kDone, kBreak };
  struct Step {
    std::string echo;  // bytes for the terminal
    Outcome outcome = Outcome::kEditing;
  };

  /// `start_column` is the screen column (1-80) of the input place.
  explicit LineEditor(int start_column = 1);

  /// Takes the next byte from the keyboard.
  Step feed(unsigned char byte);
  /// No byte came for a while: an Escape key pressed alone (or a sequence
  /// cut short) is refused, so it does not swallow the next key.
  Step idle();
  /// A character typed as such, whatever its byte does as a key: the
  /// picture of a control byte, which a UTF-8 keyboard sends as its own.
  Step type_character(unsigned char byte);
  /// A key whose character no answer can hold: refused the way a key that
  /// would make the line too long is, with a beep and the line left as it
  /// was.
  Step refuse();
  /// True while an escape sequence has begun and not yet ended.
  bool in_sequence() const { return state_ != State::kText; }

  const std::string& text() const { return text_; }

  /// Where the terminal cursor is after the echo so far: rows below the
  /// input place, and the screen column (1-80).
  int screen_row_offset() const { return static_cast<int>(screen_ / kWidth); }
  int screen_column() const { return static_cast<int>(screen_ % kWidth) + 1; }
  /// Where the line's cursor is, as screen_row_offset and screen_column;
  /// after the terminal cursor went elsewhere and was put back there,
  /// cursor_put_back() tells the editor so.
  int cursor_row_offset() const { return static_cast<int>(place_of(cursor_) / kWidth); }
  int cursor_column() const { return static_cast<int>(place_of(cursor_) % kWidth) + 1; }
  void cursor_put_back() {
    screen_ = place_of(cursor_);
    wrap_pending_ = false;
  }
  /// The lowest row the echo has written on, in rows below the input place;
  /// -1 when nothing has been written.
  int lowest_row_offset() const { return lowest_ < 0 ? -1 : static_cast<int>(lowest_ / kWidth); }

 private:
  enum class State { kText, kEscape, kCsi, kSs3 };
  enum class Key { kLeft, kRight, kHome, kEnd, kInsert, kDelete, kUnknown };
  static constexpr long kWidth = 80;

  void text_byte(unsigned char byte, Step& step);
  void sequence_byte(unsigned char byte, Step& step);
  void key(Key key, Step& step);
  /// The keys whose sequences end in a letter, in CSI and SS3 form alike.
  static Key lettered_key(unsigned char final_byte);
  Key csi_key(unsigned char final_byte) const;
  Key ss3_key(unsigned char final_byte) const;
  void type(const std::string& typed, Step& step);
  void erase_at_cursor(Step& step);
  void beep(Step& step) { step.echo.push_back('\a'); }

  // Echo: the terminal cursor is tracked as a place counted from column 1
  // of the input place's row, 80 places a row.
  long place_of(std::size_t index) const { return start_ + static_cast<long>(index); }
  void show(const std::string& bytes, Step& step);
  void move_to(long place, Step& step);

  std::string text_;
  std::size_t cursor_ = 0;
  bool insert_ = true;
  State state_ = State::kText;
  std::string parameters_;  // of the escape sequence being read
  bool overlong_ = false;   // that sequence has more parameters than any key
  long start_;
  long screen_;
  bool wrap_pending_ = false;  // written up to column 80, not yet wrapped
  long lowest_ = -1;
};

}  // namespace hgbell
