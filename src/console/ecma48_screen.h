#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace hgbell {

/// Draws the ECMA-48 bytes that TerminalConsole and LineEditor write on a
/// screen that is drawn by calls instead (the Windows console API), so the
/// two stay one piece of portable code. It keeps the cursor as a terminal
/// does, including the pending wrap after column 80, and hands the surface
/// only whole operations: characters into cells, a clear, a scroll, the
/// cursor's place.
///
/// Taken: printable bytes (32-126, 128-255), CR, LF, BS, BEL; CSI with
/// H or f (place), A, B, C, D (moves), 2J (clear), m (colour: 0, 1, 5, 22,
/// 25, 30-37, 39, 40-47, 49, 90-97) and ?25h / ?25l (cursor shown or
/// hidden). Anything else is passed over whole. Blinking is kept in bit 7
/// of the attribute, which a surface without blinking drops.
class Ecma48Screen {
 public:
  class Surface {
   public:
    virtual ~Surface() = default;
    /// Characters into the cells of one row from `column` on (1-based);
    /// they always fit the row.
    virtual void put(int row, int column, std::string_view characters, std::uint8_t attribute) = 0;
    /// Every cell a blank in `attribute`.
    virtual void clear(std::uint8_t attribute) = 0;
    /// Everything up one row, a blank bottom row in `attribute`.
    virtual void scroll_up(std::uint8_t attribute) = 0;
    virtual void place_cursor(int row, int column, bool visible) = 0;
    virtual void beep() = 0;
  };

  Ecma48Screen(Surface& surface, int rows, int columns);

  /// Takes the bytes (a sequence may be split between calls), then places
  /// the surface's cursor where the terminal's would be.
  void draw(std::string_view bytes);

 private:
  enum class State { kText, kEscape, kCsi };

  std::uint8_t attribute() const;
  void text(std::string_view run);
  void control(unsigned char byte);
  void sequence(unsigned char final_byte);
  void colour(std::string_view parameters);
  void line_feed();
  void move_to(int row, int column);

  Surface& surface_;
  int rows_;
  int columns_;
  int row_ = 1;
  int column_ = 1;
  bool wrap_pending_ = false;  // the last cell of a row was written
  bool cursor_visible_ = true;
  int foreground_ = 7;
  int background_ = 0;
  bool bold_ = false;
  bool blink_ = false;
  State state_ = State::kText;
  std::string parameters_;
};

}  // namespace hgbell
