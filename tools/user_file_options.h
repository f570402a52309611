#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace hgbell::tools {

/// The settings of one make_user_file run.
struct UserFileOptions {
  std::uint64_t records = 400;
  /// Fraction of all users whose last call is today.
  double today_share = 0.03;
  /// Fraction of today's callers (the SysOp aside) whose first call is today too.
  double new_share = 0.25;
  /// "Today" as MM/DD/YY; empty means the machine's local date.
  std::string today;
  std::uint64_t seed = 1;
  /// Real name of the SysOp, who then owns record 1 and calls today.
  std::optional<std::string> sysop;
  /// Mix in aliases with a double quote and locations with CP437 letters.
  bool quirks = false;
  /// Where to write; "-" is standard output.
  std::string output = "USERS.DAT";
  bool help = false;
};

/// A day of the host's "MM/DD/YY" dates (years 80-99 are 19xx, 00-79 are
/// 20xx); nothing when the text is not exactly that form or names no real
/// day.
std::optional<std::chrono::sys_days> parse_short_date(std::string_view text);
/// A day as the 8 characters "MM/DD/YY".
std::string format_short_date(std::chrono::sys_days day);
/// The machine's local date now, as "MM/DD/YY".
std::string local_short_date();

/// Reads the command line. Throws std::invalid_argument with a message meant
/// for the user when an option is unknown, lacks its value or has a bad one.
UserFileOptions parse_user_file_options(int argc, const char* const* argv);

/// The text that --help prints.
std::string user_file_usage();

}  // namespace hgbell::tools
