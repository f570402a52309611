#pragma once

#include <cstdint>
#include <string_view>

#include "scan/byte_words.h"

namespace hgbell {

/// Two rules say whether one of today's callers is new today, and they do
/// not agree: a first-call date that is empty, or a piece of today's date
/// ("12/25" on 12/25/24), is new by the second and not by the first. Both
/// stay as the host has them, since sysops and the bulletins they keep rely
/// on the count and on the marks as they are.

/// The scan's count, "New Callers For Today": the first call is exactly
/// today. `field` is a record's 9-byte first-call field, whose NUL the scan
/// has checked, and `today` the date's 8 bytes as one word (word_at):
/// the date holds no NUL, so a field that starts with those 8 bytes is the
/// date, and one word comparison says so for every caller.
inline bool first_call_is_today(const unsigned char* field, std::uint64_t today) {
  return word_at(field) == today;
}

/// The caller table's Y under NEW TODAY: the host's test of whether the
/// first-call text occurs in today's date, which the empty text passes.
inline bool first_call_occurs_in_today(std::string_view first_call, std::string_view today) {
  if (today.empty()) return false;
  return today.find(first_call) != std::string_view::npos;
}

}  // namespace hgbell
