/*
 * Converts between "MM/DD/YY" text and a count of days since 1970-01-01 with plain integer
 * arithmetic. Parsing checks the shape, then the digits, then the calendar, and only then calls
 * days_from_civil, which checks nothing itself. Formatting goes the other way through
 * civil_from_days.
 */
#include "tools/short_date.h"

#include <cstdio>
#include <ctime>

namespace hgbell::tools {
namespace {

bool is_leap(long year) {
  return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

// The month must be 1 to 12, as it indexes the table directly.
int days_in_month(long year, int month) {
  static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return month == 2 && is_leap(year) ? 29 : kDays[month - 1];
}

// Days from 1970-01-01 to a proleptic Gregorian date (the usual era-based
// formula: years start in March so the leap day is the last day of a year).
DayNumber days_from_civil(long year, int month, int day) {
  // January and February count as the end of the previous year, so 1970-01-01 is worked out in
  // year 1969.
  year -= month <= 2 ? 1 : 0;
  const long era = (year >= 0 ? year : year - 399) / 400;
  const long year_of_era = year - era * 400;
  const long day_of_year = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
  const long day_of_era = year_of_era * 365 + year_of_era / 4 - year_of_era / 100 + day_of_year;
  // An era is 400 years, or 146097 days. For 1970-01-01 the era is 4 and day_of_era is 135080, so
  // 584388 + 135080 - 719468 = 0.
  return era * 146097 + day_of_era - 719468;
}

struct Civil {
  long year;
  int month;
  int day;
};

Civil civil_from_days(DayNumber days) {
  days += 719468;
  const long era = (days >= 0 ? days : days - 146096) / 146097;
  const long day_of_era = days - era * 146097;
  // Takes out the leap days before dividing by 365. The last day of an era, 146096, becomes 145999
  // and so year 399, not 400.
  const long year_of_era = (day_of_era - day_of_era / 1460 + day_of_era / 36524 - day_of_era / 146096) / 365;
  const long day_of_year = day_of_era - (365 * year_of_era + year_of_era / 4 - year_of_era / 100);
  const long shifted_month = (5 * day_of_year + 2) / 153;
  const int day = static_cast<int>(day_of_year - (153 * shifted_month + 2) / 5 + 1);
  const int month = static_cast<int>(shifted_month < 10 ? shifted_month + 3 : shifted_month - 9);
  const long year = year_of_era + era * 400 + (month <= 2 ? 1 : 0);
  return {year, month, day};
}

// Reads text[at] and text[at + 1] unchecked; the caller tests the length first.
std::optional<int> two_digits(std::string_view text, std::size_t at) {
  const char high = text[at];
  const char low = text[at + 1];
  if (high < '0' || high > '9' || low < '0' || low > '9') return std::nullopt;
  return (high - '0') * 10 + (low - '0');
}

}  // namespace

std::optional<DayNumber> parse_short_date(std::string_view text) {
  if (text.size() != 8 || text[2] != '/' || text[5] != '/') return std::nullopt;
  const std::optional<int> month = two_digits(text, 0);
  const std::optional<int> day = two_digits(text, 3);
  const std::optional<int> short_year = two_digits(text, 6);
  if (!month || !day || !short_year) return std::nullopt;
  const long year = *short_year >= 80 ? 1900 + *short_year : 2000 + *short_year;
  // The month is tested before days_in_month uses it as an index.
  if (*month < 1 || *month > 12 || *day < 1 || *day > days_in_month(year, *month)) return std::nullopt;
  return days_from_civil(year, *month, *day);
}

std::string format_short_date(DayNumber day) {
  const Civil date = civil_from_days(day);
  char text[16];
  std::snprintf(text, sizeof text, "%02d/%02d/%02d", date.month, date.day, static_cast<int>(date.year % 100));
  return text;
}

std::string local_short_date() {
  const std::time_t now = std::time(nullptr);
  std::tm parts{};
#ifdef _WIN32
  localtime_s(&parts, &now);
#else
  localtime_r(&now, &parts);
#endif
  char text[16];
  std::strftime(text, sizeof text, "%m/%d/%y", &parts);
  return text;
}

}  // namespace hgbell::tools
