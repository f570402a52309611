#pragma once

#include <string>
#include <string_view>

namespace hgbell {

class RunError;

/// What a run tells beyond its screen: the lines a log keeps, warnings and
/// the cause of an error. The places given are where a console that shows
/// them on its screen draws them.
class Log {
 public:
  virtual ~Log() = default;

  /// A line only a log has: the dated first line of a run, or the last line
  /// of one that did its work. A screen has no place for it.
  virtual void write_log_line(std::string_view text) = 0;
  /// A line of the screen that every log keeps, however little else of the
  /// screen it shows (the wait for another run).
  virtual void write_notice(int row, int column, int foreground, std::string_view text) = 0;
  /// A warning: on a screen at its place, broken into rows
  /// (Screen::write_wrapped); in a log on standard error as one line, apart
  /// from the log on standard output. Returns the screen rows it took.
  virtual int write_warning(int row, int column, int foreground, std::string_view text) = 0;
  /// Tells the user the cause of an error, beyond the error screen.
  virtual void report_cause(const RunError& error) = 0;
};

/// A line of standard error in the program's name: "hgbell: " and the text.
std::string error_output_line(std::string_view text);
/// A warning on standard error: "hgbell: warning: " and the text.
std::string warning_output_line(std::string_view text);

}  // namespace hgbell
