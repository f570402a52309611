#include "listing/caller_table.h"

#include <charconv>
#include <string_view>

#include "base/fixed_width.h"
#include "board/work_files.h"
#include "files/item_reader.h"
#include "scan/new_caller.h"

namespace hgbell {

namespace {

/// The value of a quoted work-file line: the scan writes a double quote, the
/// value unescaped and a double quote, so one quote comes off each end and
/// any quotes or commas inside stay part of the value.
std::string unquoted(std::string line) {
  if (!line.empty() && line.front() == '"') line.erase(0, 1);
  if (!line.empty() && line.back() == '"') line.pop_back();
  return line;
}

/// The calls-today column of a work-file line. Two characters cannot hold
/// 100 or -10, and cutting such a number would show another one (150 as
/// 15), so a number past the column shows as its nearest that fits: 99 or
/// -9. Anything else is placed as the column places text.
std::string calls_column(const std::string& line) {
  int calls = 0;
  const char* const end = line.data() + line.size();
  const auto [parsed_to, error] = std::from_chars(line.data(), end, calls);
  if (error == std::errc{} && parsed_to == end) {
    if (calls > 99) return "99";
    if (calls < -9) return "-9";
  }
  return fixed_width(line, kCallsWidth);
}

/// Loads one column from its work file, one line per row, until the file
/// ends; rows past its end keep what they hold.
template <typename Store>
void load_column(FileSystem& files, const char* name, Store store) {
  ItemReader reader(files, name, {}, ItemReader::Links::kRefuse);
  for (int row = 0; row < CallerTable::kRows; ++row) {
    if (reader.at_end()) continue;
    store(row, reader.read_whole_line());
  }
}

}  // namespace

CallerTable::CallerTable() {
  for (CallerRow& row : rows) {
    row.name.assign(kNameWidth, '\0');
    row.location.assign(kLocationWidth, '\0');
    row.calls_today.assign(kCallsWidth, '\0');
    row.last_call.assign(kLastCallWidth, '\0');
  }
}

CallerTable load_caller_table(FileSystem& files, const std::string& today) {
  CallerTable table;
  auto& rows = table.rows;
  load_column(files, work_files::kName,
              [&](int row, std::string line) { rows[row].name = fixed_width(unquoted(std::move(line)), kNameWidth); });
  load_column(files, work_files::kLocation, [&](int row, std::string line) {
    rows[row].location = fixed_width(unquoted(std::move(line)), kLocationWidth);
  });
  load_column(files, work_files::kFirstCall,
              [&](int row, std::string line) { rows[row].first_call = unquoted(std::move(line)); });
  load_column(files, work_files::kCallsToday,
              [&](int row, const std::string& line) { rows[row].calls_today = calls_column(line); });
  load_column(files, work_files::kLastCall, [&](int row, std::string line) {
    rows[row].last_call = fixed_width(unquoted(std::move(line)), kLastCallWidth);
  });

  for (CallerRow& row : rows) row.new_today = first_call_occurs_in_today(row.first_call, today);
  return table;
}

}  // namespace hgbell
