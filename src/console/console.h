#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace hgbell {

class RunError;

/// What read_line throws for a character of redirected UTF-8 input that no
/// answer can hold: one code page 437 lacks, or the picture of a control.
struct UnstorableCharacter {
  char32_t character;
};

/// Why a character cannot be stored, naming it: "U+20AC, which code page
/// 437 lacks", or for the picture of a control byte what that byte would do.
std::string unstorable_reason(char32_t character);

/// The 80 x 25 text screen every mode draws on. Callers always set the colour
/// and move the cursor before they write; every write is a whole line.
/// Colours are the PC text palette: foreground 0-15, 16-31 for the same
/// colours blinking, background 0-7.
class Console {
 public:
  static constexpr int kRows = 25;
  static constexpr int kColumns = 80;

  virtual ~Console() = default;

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
  /// console, which reports causes on standard error, leaves it out.
  virtual void write_screen_note(int row, int column, int foreground, std::string_view text) {
    write_line_at(row, column, foreground, text);
  }
  /// A line of the screen that every log keeps, however little else of the
  /// screen it shows (the wait for another run): elsewhere as write_line_at.
  virtual void write_notice(int row, int column, int foreground, std::string_view text) {
    write_line_at(row, column, foreground, text);
  }
  /// A warning, at its place on a screen, broken at blanks into rows (the
  /// later ones indented) as far as the screen goes; a plain console writes
  /// it to standard error as one line instead, apart from the log on
  /// standard output. Returns the rows it took.
  virtual int write_warning(int row, int column, int foreground, std::string_view text);
  /// The first line of a log, which a plain console writes and a screen has
  /// no place for.
  virtual void write_log_header(std::string_view) {}
  /// Another line only a log has: the last of a run that did its work.
  virtual void write_log_line(std::string_view) {}
  /// Reads one typed line (at most 255 characters, tabs expanded), in code
  /// page 437. Throws BreakRequest on Ctrl-C, RunError when the input has
  /// ended and UnstorableCharacter for a character the code page lacks.
  virtual std::string read_line() = 0;
  /// read_line for a path of this machine: in a UTF-8 locale it comes back
  /// as the UTF-8 that was typed, the form the file system names it by.
  virtual std::string read_path_line() { return read_line(); }
  /// The length the last line read had before what passed 255 characters
  /// was cut off; 0 when nothing was.
  virtual std::size_t last_line_cut_from() const { return 0; }
  /// Whether what is typed arrives as UTF-8 and is read into code page 437
  /// (a UTF-8 locale), rather than kept as the bytes typed.
  virtual bool reads_utf8() const { return false; }
  /// Drops what was typed ahead, as when an answer is refused and asked for
  /// again: lines pasted at once would otherwise each answer the question
  /// before their own.
  virtual void discard_typed_ahead() {}
  /// Whether an answer that cannot be taken may be asked for again: true for
  /// a keyboard, false when the lines come from a file or a pipe.
  virtual bool can_retype() const { return false; }
  /// Waits until `limit` has passed or a key is pressed, where anyone can
  /// press one.
  virtual void pause(std::chrono::milliseconds limit) = 0;
  /// How often a display that changes many times a second (the scan's
  /// counters) should be redrawn at most; none when only its final state is
  /// worth writing.
  virtual std::optional<std::chrono::milliseconds> redraw_interval() const = 0;
  /// Tells the user the cause of an error, beyond the error screen.
  virtual void report_cause(const RunError& error) = 0;
  /// Makes sure all that was written is shown (and the terminal is left as
  /// it was found); called once when the program ends.
  virtual void finish() = 0;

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
}  // namespace palette

/// The cell attribute of a colour: bit 7 blinking, bits 4-6 the
/// background, bits 0-3 the foreground.
constexpr std::uint8_t colour_attribute(int foreground, int background) {
  return static_cast<std::uint8_t>((foreground >= 16 ? 0x80 : 0) | ((background & 7) << 4) | (foreground & 15));
}

/// The longest line read_line accepts.
constexpr std::size_t kMaxLineLength = 255;

}  // namespace hgbell
