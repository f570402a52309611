#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "config/configuration.h"

namespace hgbell {

/// The look every record of the user file gets, taken over a run of records
/// at once. It picks the few the scan must look at closely: the records
/// whose last-call stamp starts with the date (today's callers), and those
/// in which a field the scan takes holds no NUL (the scan ends at the first
/// of them). No branch depends on a record's contents.
///
/// `date` is the date's eight characters as loaded by date_word(); they hold
/// no NUL, so a stamp that starts with them has them as its text's start.
/// The indices of the picked records go to `picked` (room for `count`), in
/// order, those with a field without its NUL marked by kFieldWithoutNul;
/// returns how many there are.
using RecordScreen = std::size_t (*)(const unsigned char* records, std::size_t count, SearchChoice search,
                                     std::uint64_t date, std::uint32_t* picked);

/// Marks a picked record that has a field without its NUL.
inline constexpr std::uint32_t kFieldWithoutNul = std::uint32_t{1} << 31;
/// The record index of a picked entry.
inline constexpr std::uint32_t kPickedIndex = kFieldWithoutNul - 1;

/// The eight characters of a date as the screens compare them.
inline std::uint64_t date_word(const char* date) {
  std::uint64_t word;
  std::memcpy(&word, date, sizeof word);
  return word;
}

namespace record_screen {

/// Byte by byte, for any processor.
std::size_t portable(const unsigned char* records, std::size_t count, SearchChoice search, std::uint64_t date,
                     std::uint32_t* picked);
#if defined(__SSE2__)
/// Sixteen bytes per compare (SSE2, which every x86-64 processor has).
std::size_t sse2(const unsigned char* records, std::size_t count, SearchChoice search, std::uint64_t date,
                 std::uint32_t* picked);
#endif

}  // namespace record_screen

/// The screen this build uses, chosen when it is compiled.
inline std::size_t screen_records(const unsigned char* records, std::size_t count, SearchChoice search,
                                  std::uint64_t date, std::uint32_t* picked) {
#if defined(__SSE2__)
  return record_screen::sse2(records, count, search, date, picked);
#else
  return record_screen::portable(records, count, search, date, picked);
#endif
}

}  // namespace hgbell
