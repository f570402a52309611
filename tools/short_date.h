#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace hgbell::tools {

/// A calendar day as a count of days since 1970-01-01, so dates can be
/// moved back by whole days across month and year ends.
using DayNumber = long;

/// Reads a host-style date "MM/DD/YY" (years 80-99 are 19xx, 00-79 are 20xx);
/// nothing when the text is not exactly that form or names no real day.
std::optional<DayNumber> parse_short_date(std::string_view text);

/// Writes a day as the 8 characters "MM/DD/YY".
std::string format_short_date(DayNumber day);

/// The machine's local date now, as "MM/DD/YY".
std::string local_short_date();

}  // namespace hgbell::tools
