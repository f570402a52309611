/*
 * Turns a stream of terminal bytes into whole drawing calls on a Surface. draw() splits the bytes:
 * runs of printable ones go to text(), others to control(), and a CSI sequence is gathered in
 * parameters_ until its final byte hands it to sequence(). Parser state, 1-based cursor, pending
 * wrap and colours live in the object, so a sequence may be split between calls. The surface's
 * cursor is placed once, at the end of each draw().
 */
#include "console/ecma48_screen.h"

#include <algorithm>
#include <charconv>
#include <vector>

#include "console/screen.h"

namespace hgbell {

namespace {

constexpr unsigned char kEscape = 0x1b;

bool printable(unsigned char byte) {
  return (byte >= 0x20 && byte != 0x7f);
}

/// The numbers of a parameter string such as "0;5;31"; an empty one is 0.
std::vector<int> numbers(std::string_view parameters) {
  std::vector<int> values;
  std::size_t start = 0;
  for (;;) {
    std::size_t end = parameters.find(';', start);
    std::string_view piece = parameters.substr(start, end == std::string_view::npos ? end : end - start);
    int value = 0;
    // from_chars leaves value at 0 when the piece is empty or no number, so ";5" gives 0 and 5.
    std::from_chars(piece.data(), piece.data() + piece.size(), value);
    values.push_back(value);
    if (end == std::string_view::npos) return values;
    start = end + 1;
  }
}

}  // namespace

Ecma48Screen::Ecma48Screen(Surface& surface, int rows, int columns)
    : surface_(surface), rows_(std::max(rows, 1)), columns_(std::max(columns, 1)) {}

std::uint8_t Ecma48Screen::attribute() const {
  // Bold sets bit 8 with an or, so a foreground already bright stays as it is: 7 becomes 15, and
  // 31 with blink.
  return colour_attribute((bold_ ? foreground_ | 8 : foreground_) + (blink_ ? 16 : 0), background_);
}

void Ecma48Screen::draw(std::string_view bytes) {
  std::size_t i = 0;
  while (i < bytes.size()) {
    const auto byte = static_cast<unsigned char>(bytes[i]);
    if (state_ == State::kText && printable(byte)) {
      std::size_t end = i;
      while (end < bytes.size() && printable(static_cast<unsigned char>(bytes[end]))) ++end;
      text(bytes.substr(i, end - i));
      i = end;
      continue;
    }
    ++i;
    switch (state_) {
      case State::kText:
        if (byte == kEscape) {
          state_ = State::kEscape;
        } else {
          control(byte);
        }
        break;
      case State::kEscape:
        if (byte == '[') {
          state_ = State::kCsi;
          // Bytes 0x20 to 0x2f keep the state, so ESC ( B is passed over up to and including its
          // B.
          parameters_.clear();
        } else if (byte < 0x20 || byte > 0x2f) {
          state_ = State::kText;  // a sequence of another kind ends here, passed over
        }
        break;
      case State::kCsi:
        if (byte >= 0x20 && byte <= 0x3f) {
          // Past 64 bytes the parameters are dropped but the sequence goes on, so its tail is not
          // drawn as text.
          if (parameters_.size() < 64) parameters_.push_back(static_cast<char>(byte));
        } else {
          state_ = State::kText;
          if (byte >= 0x40 && byte <= 0x7e) sequence(byte);
        }
        break;
    }
  }
  surface_.place_cursor(row_, column_, cursor_visible_);
}

void Ecma48Screen::text(std::string_view run) {
  while (!run.empty()) {
    // The wrap waits for a further character, so filling the bottom row exactly does not scroll
    // the screen.
    if (wrap_pending_) {
      wrap_pending_ = false;
      column_ = 1;
      line_feed();
    }
    // From column 75 of 80 there is room for 6: a run of 10 puts 6 there and 4 on the next row.
    const int columns_left = columns_ - column_ + 1;
    const auto room = static_cast<std::size_t>(columns_left);
    const std::string_view piece = run.substr(0, room);
    surface_.put(row_, column_, piece, attribute());
    run.remove_prefix(piece.size());
    if (piece.size() == room) {
      column_ = columns_;
      wrap_pending_ = true;
    } else {
      column_ += static_cast<int>(piece.size());
    }
  }
}

void Ecma48Screen::control(unsigned char byte) {
  switch (byte) {
    case '\r':
      column_ = 1;
      wrap_pending_ = false;
      break;
    case '\n':
      wrap_pending_ = false;
      line_feed();
      break;
    case '\b':
      // move_to() clamps, so a backspace in column 1 stays there.
      move_to(row_, column_ - 1);
      break;
    case '\a':
      surface_.beep();
      break;
    default:
      break;  // other control bytes show nothing on a terminal either
  }
}

void Ecma48Screen::line_feed() {
  if (row_ < rows_) {
    ++row_;
  } else {
    surface_.scroll_up(attribute());
  }
}

void Ecma48Screen::move_to(int row, int column) {
  row_ = std::clamp(row, 1, rows_);
  column_ = std::clamp(column, 1, columns_);
  wrap_pending_ = false;
}

void Ecma48Screen::sequence(unsigned char final_byte) {
  if (!parameters_.empty() && parameters_[0] == '?') {
    if (parameters_ == "?25" && (final_byte == 'h' || final_byte == 'l')) cursor_visible_ = final_byte == 'h';
    return;
  }
  const std::vector<int> values = numbers(parameters_);
  // numbers() returns at least one value, so values[0] exists even for a bare ESC[m.
  const int count = std::max(values[0], 1);  // a move of 0 moves by one
  switch (final_byte) {
    case 'H':
    case 'f':
      move_to(values[0] == 0 ? 1 : values[0], values.size() > 1 && values[1] > 0 ? values[1] : 1);
      break;
    case 'A':
      move_to(row_ - count, column_);
      break;
    case 'B':
      move_to(row_ + count, column_);
      break;
    case 'C':
      move_to(row_, column_ + count);
      break;
    case 'D':
      move_to(row_, column_ - count);
      break;
    case 'J':
      if (values[0] == 2) surface_.clear(attribute());
      break;
    case 'm':
      colour(parameters_);
      break;
    default:
      break;
  }
}

void Ecma48Screen::colour(std::string_view parameters) {
  // Values apply from left to right, so "0;1" resets and then turns bold on; an empty string
  // counts as 0 and resets everything.
  for (int value : numbers(parameters)) {
    if (value == 0) {
      foreground_ = 7;
      background_ = 0;
      bold_ = false;
      blink_ = false;
    } else if (value == 1) {
      bold_ = true;
    } else if (value == 22) {
      bold_ = false;
    } else if (value == 5) {
      blink_ = true;
    } else if (value == 25) {
      blink_ = false;
    } else if (value >= 30 && value <= 37) {
      foreground_ = palette::kAnsiOrder[value - 30];
    } else if (value == 39) {
      foreground_ = 7;
    } else if (value >= 40 && value <= 47) {
      background_ = palette::kAnsiOrder[value - 40];
    } else if (value == 49) {
      background_ = 0;
    } else if (value >= 90 && value <= 97) {
      // The bright bit goes into the foreground itself, so a later 22 does not take it away.
      foreground_ = palette::kAnsiOrder[value - 90] | 8;
    }
  }
}

}  // namespace hgbell
