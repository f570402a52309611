/*
 * Turns the command line of make_user_file into a UserFileOptions and converts between days and
 * MM/DD/YY text. The parser walks the arguments once, sending each value through a strict reader
 * that takes the whole text or throws std::invalid_argument. Dates pass through a day count since
 * 1970-01-01, with one function for each direction. No state is kept between calls.
 */
#include "tools/user_file_options.h"

#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <stdexcept>
#include <string_view>

namespace hgbell::tools {
namespace {

// Does no bounds check: at + 1 must lie inside the text, which parse_short_date ensures by testing
// the length first.
std::optional<unsigned> two_digits(std::string_view text, std::size_t at) {
  const char high = text[at];
  const char low = text[at + 1];
  if (high < '0' || high > '9' || low < '0' || low > '9') return std::nullopt;
  return static_cast<unsigned>((high - '0') * 10 + (low - '0'));
}

std::uint64_t whole_number(std::string_view option, std::string_view text) {
  std::uint64_t value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  // The end test refuses trailing text: "12x" parses as 12 but stops at the x. A sign or blank
  // fails at the first character, and a number over 64 bits sets error.
  if (text.empty() || error != std::errc() || end != text.data() + text.size()) {
    throw std::invalid_argument(std::string(option) + " wants a whole number, not '" + std::string(text) + "'");
  }
  return value;
}

double share(std::string_view option, std::string_view text) {
  // strtod, as g++ 10 has no floating-point from_chars: only a plain decimal
  // number (no blank, sign '+', hexadecimal or name) reaches it.
  const std::string copy(text);
  char* end = nullptr;
  // This only filters characters. "1-2" gets through, but strtod stops at the minus, so the end
  // test below refuses it. When plain is false, end stays null and is not compared.
  const bool plain = !copy.empty() && copy[0] != '+' && copy.find_first_not_of("0123456789.eE+-") == std::string::npos;
  const double value = plain ? std::strtod(copy.c_str(), &end) : 0.0;
  // Written as !(in range) so that a NaN is refused as well.
  if (!plain || end != copy.c_str() + copy.size() || !(value >= 0.0 && value <= 1.0)) {
    throw std::invalid_argument(std::string(option) + " wants a fraction from 0 to 1, not '" + std::string(text) + "'");
  }
  return value;
}

// Days since 1970-01-01 of a Gregorian date and back (Howard Hinnant's
// days_from_civil and civil_from_days): g++ 10's <chrono> has no calendar.
bool leap_year(int year) {
  return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

// The month must be 1 to 12, as it indexes the table.
int days_in_month(int year, unsigned month) {
  static constexpr int kDays[12]{31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return month == 2 && leap_year(year) ? 29 : kDays[month - 1];
}

// Counts years from March, so that a leap day comes last and shifts no later month. For
// 2000-03-01, era is 5 and day_of_era 0, giving 5 * 146097 - 719468 = 11017.
long long days_from_civil(int year, int month, int day) {
  year -= month <= 2 ? 1 : 0;
  // Division truncates toward zero, so negative years are shifted first to round down: year -1
  // belongs to era -1, not 0.
  const int era = (year >= 0 ? year : year - 399) / 400;
  const int year_of_era = year - era * 400;
  // Five months from March have 153 days, so (153 * m + 2) / 5 is the number of days before month
  // m: 0, 31, 61 and so on.
  const int day_of_year = (153 * (month > 2 ? month - 3 : month + 9) + 2) / 5 + day - 1;
  const int day_of_era = year_of_era * 365 + year_of_era / 4 - year_of_era / 100 + day_of_year;
  return era * 146097LL + day_of_era - 719468;
}

struct CivilDate {
  int year;
  int month;
  int day;
};

// Undoes days_from_civil. Day 0 becomes 719468: era 4, day_of_era 135080, year_of_era 369,
// day_of_year 306, shifted_month 10, hence 1970-01-01.
CivilDate civil_from_days(long long days) {
  days += 719468;
  const long long era = (days >= 0 ? days : days - 146096) / 146097;
  const int day_of_era = static_cast<int>(days - era * 146097);
  // Takes out the leap days before dividing by 365. The last term matters only on the era's final
  // day, 146096, which would otherwise fall in year 400 instead of 399.
  const int year_of_era = (day_of_era - day_of_era / 1460 + day_of_era / 36524 - day_of_era / 146096) / 365;
  const int day_of_year = day_of_era - (365 * year_of_era + year_of_era / 4 - year_of_era / 100);
  const int shifted_month = (5 * day_of_year + 2) / 153;
  const int day = day_of_year - (153 * shifted_month + 2) / 5 + 1;
  const int month = shifted_month < 10 ? shifted_month + 3 : shifted_month - 9;
  // January and February close the March-based year, so they belong to the next calendar year.
  return {static_cast<int>(year_of_era + era * 400 + (month <= 2 ? 1 : 0)), month, day};
}

}  // namespace

std::optional<std::chrono::sys_days> parse_short_date(std::string_view text) {
  if (text.size() != 8 || text[2] != '/' || text[5] != '/') return std::nullopt;
  const std::optional<unsigned> month = two_digits(text, 0);
  const std::optional<unsigned> day = two_digits(text, 3);
  const std::optional<unsigned> short_year = two_digits(text, 6);
  if (!month || !day || !short_year) return std::nullopt;
  const int year = static_cast<int>(*short_year) + (*short_year >= 80 ? 1900 : 2000);
  // The month is tested first, because days_in_month may not be called with 0 or 13. 02/29/00
  // passes, as 2000 is a leap year; 02/29/01 does not.
  if (*month < 1 || *month > 12 || *day < 1 || static_cast<int>(*day) > days_in_month(year, *month))
    return std::nullopt;
  return std::chrono::sys_days{
      std::chrono::days{days_from_civil(year, static_cast<int>(*month), static_cast<int>(*day))}};
}

// The century is dropped, so only days from 1980 to 2079 read back as the same day.
std::string format_short_date(std::chrono::sys_days day) {
  const CivilDate date = civil_from_days(day.time_since_epoch().count());
  char text[40];
  std::snprintf(text, sizeof text, "%02d/%02d/%02d", date.month, date.day, date.year % 100);
  return text;
}

std::string local_short_date() {
  const std::time_t now = std::time(nullptr);
  std::tm parts{};
#ifdef _WIN32
  // Takes its arguments in the opposite order to localtime_r; both fill the caller's own struct.
  localtime_s(&parts, &now);
#else
  localtime_r(&now, &parts);
#endif
  char text[16];
  std::strftime(text, sizeof text, "%m/%d/%y", &parts);
  return text;
}

// Later options overwrite earlier ones. --help does not end the loop, so a bad argument after it
// still throws.
UserFileOptions parse_user_file_options(int argc, const char* const* argv) {
  UserFileOptions options;
  for (int index = 1; index < argc; ++index) {
    std::string_view argument = argv[index];
    if (argument == "--help" || argument == "-h") {
      options.help = true;
      continue;
    }
    if (argument == "--quirks") {
      options.quirks = true;
      continue;
    }
    // Every other option takes a value, as "--name value" or "--name=value".
    std::string_view name = argument;
    std::string_view value;
    const std::size_t equals = argument.find('=');
    // Splits at the first equals sign only: "--output=a=b" gives the value "a=b".
    if (argument.starts_with("--") && equals != std::string_view::npos) {
      name = argument.substr(0, equals);
      value = argument.substr(equals + 1);
    } else {
      // Checked before the next argument is taken, so an unknown last option is reported as
      // unknown, not as lacking a value.
      if (name != "--records" && name != "--today-share" && name != "--new-share" && name != "--date" &&
          name != "--seed" && name != "--sysop" && name != "--output") {
        throw std::invalid_argument("unknown option '" + std::string(argument) + "' (try --help)");
      }
      if (index + 1 >= argc) throw std::invalid_argument(std::string(name) + " needs a value");
      value = argv[++index];
    }
    if (name == "--records") {
      options.records = whole_number(name, value);
    } else if (name == "--today-share") {
      options.today_share = share(name, value);
    } else if (name == "--new-share") {
      options.new_share = share(name, value);
    } else if (name == "--seed") {
      options.seed = whole_number(name, value);
    } else if (name == "--date") {
      // Only the check is needed here; the day itself is discarded and the text kept.
      if (!parse_short_date(value)) {
        throw std::invalid_argument("--date wants a real day as MM/DD/YY, not '" + std::string(value) + "'");
      }
      options.today = value;
    } else if (name == "--sysop") {
      // The real-name field holds 30 bytes before its NUL.
      if (value.empty() || value.size() > 30 || value.find('\0') != std::string_view::npos) {
        throw std::invalid_argument("--sysop wants a name of 1 to 30 characters");
      }
      options.sysop = std::string(value);
    } else if (name == "--output") {
      if (value.empty()) throw std::invalid_argument("--output needs a path");
      options.output = value;
    } else {
      // Reached by the "--name=value" form, whose name has not been checked yet, including
      // "--help=1".
      throw std::invalid_argument("unknown option '" + std::string(argument) + "' (try --help)");
    }
  }
  // Tested after the loop, since --records may follow --sysop.
  if (options.sysop && options.records == 0) throw std::invalid_argument("--sysop needs at least one record");
  return options;
}

// The defaults quoted here repeat the initial values in UserFileOptions and must change with them.
std::string user_file_usage() {
  return "usage: make_user_file [options]\n"
         "Writes a user file of 256-byte records for trying out and timing hgbell.\n"
         "\n"
         "  --records N        number of user records (default 400)\n"
         "  --today-share P    fraction of users whose last call is today (default 0.03)\n"
         "  --new-share P      fraction of today's callers who first called today (default 0.25)\n"
         "  --date MM/DD/YY    the day taken as today (default: the machine's local date)\n"
         "  --seed S           seed; the same options and seed give the same file (default 1)\n"
         "  --sysop NAME       record 1 is this SysOp, calling today\n"
         "  --quirks           add aliases with a double quote and locations with CP437 letters\n"
         "  --output PATH      file to write, - for standard output (default USERS.DAT)\n"
         "  --help             show this text\n";
}

}  // namespace hgbell::tools
