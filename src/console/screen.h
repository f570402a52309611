#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string_view>

namespace hgbell {

/// The 80 x 25 text screen every mode draws on. Callers always set the colour
/// and move the cursor before they write; every write is a whole line.
/// Colours are the PC text palette: foreground 0-15, 16-31 for the same
/// colours blinking, background 0-7.
class Screen {
 public:
  static constexpr int kRows = 25;
  static constexpr int kColumns = 80;

  virtual ~Screen() = default;

  /// Every cell becomes a blank in the current background; cursor to 1,1.
  virtual void clear_screen() = 0;
  /// Throws RunError for a colour outside its range.
  void set_colour(int foreground, int background);
  /// Throws RunError for a place outside the screen.
  void move_cursor(int row, int column);
  /// Writes the bytes at the cursor in the current colour and ends the line.
  virtual void write_line(std::string_view text) = 0;
  /// The shape of nearly every write: colour (on black), place, line.
  void write_line_at(int row, int column, int foreground, std::string_view text);
  /// A line only a screen shows, such as the error screen's cause: a plain
  /// console, whose rows are its log and which reports causes on standard
  /// error, leaves it out.
  virtual void write_screen_note(int row, int column, int foreground, std::string_view text) {
    write_line_at(row, column, foreground, text);
  }
  /// The text at its place, broken at blanks into rows (the later ones
  /// indented) as far as the screen goes; returns the rows it took.
  int write_wrapped(int row, int column, int foreground, std::string_view text);
  /// Waits until `limit` has passed or a key is pressed, where anyone can
  /// press one.
  virtual void pause(std::chrono::milliseconds limit) = 0;
  /// How often a display that changes many times a second (the scan's
  /// counters) should be redrawn at most; none when only its final state is
  /// worth writing.
  virtual std::optional<std::chrono::milliseconds> redraw_interval() const = 0;

 protected:
  virtual void apply_colour(int foreground, int background) = 0;
  virtual void apply_cursor(int row, int column) = 0;
};

/// The PC text palette by name. A foreground of 16 or more blinks.
namespace palette {
inline constexpr int kBlack = 0;
inline constexpr int kBlue = 1;
inline constexpr int kGreen = 2;
inline constexpr int kCyan = 3;
inline constexpr int kRed = 4;
inline constexpr int kMagenta = 5;
inline constexpr int kBrown = 6;
inline constexpr int kLightGrey = 7;
inline constexpr int kDarkGrey = 8;
inline constexpr int kLightBlue = 9;
inline constexpr int kLightGreen = 10;
inline constexpr int kLightCyan = 11;
inline constexpr int kLightRed = 12;
inline constexpr int kLightMagenta = 13;
inline constexpr int kYellow = 14;
inline constexpr int kWhite = 15;
constexpr int blinking(int colour) {
  return colour + 16;
}
/// The ANSI colour number (black, red, green, yellow, blue, magenta, cyan,
/// white) of each of the palette's first eight, and of each ANSI number
/// the palette's: the map swaps blue with red and cyan with brown, so it
/// is its own inverse.
inline constexpr int kAnsiOrder[8] = {0, 4, 2, 6, 1, 5, 3, 7};
}  // namespace palette

/// The cell attribute of a colour: bit 7 blinking, bits 4-6 the
/// background, bits 0-3 the foreground.
constexpr std::uint8_t colour_attribute(int foreground, int background) {
  return static_cast<std::uint8_t>((foreground >= 16 ? 0x80 : 0) | ((background & 7) << 4) | (foreground & 15));
}

}  // namespace hgbell
