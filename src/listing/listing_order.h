#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "files/file_system.h"

namespace hgbell {

/// The listing lines without trailing blanks, latest call first; rows past
/// the last caller are empty.
using OrderedListing = std::array<std::string, 50>;

/// The order key of a trimmed listing line: hours and minutes joined, read as a number, rounded.
std::int32_t order_key(std::string_view trimmed_line);

/// Orders hgbwout.dat by last-call time through hgbwsort.dat into the 50 rows.
OrderedListing order_listing(FileSystem& files);

}  // namespace hgbell
