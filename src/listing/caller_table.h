#pragma once

#include <array>
#include <string>

#include "files/file_system.h"

namespace hgbell {

/// Widths of the fixed fields of a caller row.
inline constexpr std::size_t kNameWidth = 26;
inline constexpr std::size_t kLocationWidth = 31;
inline constexpr std::size_t kCallsWidth = 2;
inline constexpr std::size_t kLastCallWidth = 8;

/// One of today's callers, joined by position from the five work files.
struct CallerRow {
  std::string name;         // 26 bytes, fixed
  std::string location;     // 31 bytes, fixed
  std::string first_call;   // the first-call date as the scan wrote it
  std::string calls_today;  // 2 bytes, fixed
  std::string last_call;    // 8 bytes, fixed
  bool new_today = false;   // the first-call date occurs in today's date (scan/new_caller.h)
};

/// 50 rows; fixed fields start as NUL bytes of their full width, first-call
/// dates empty, no row new today.
class CallerTable {
 public:
  static constexpr int kRows = 50;
  CallerTable();
  std::array<CallerRow, kRows> rows;
};

/// Loads the first 50 callers of the five work files side by side and sets
/// each row's new-today flag against the scan's date.
CallerTable load_caller_table(FileSystem& files, const std::string& today);

}  // namespace hgbell
