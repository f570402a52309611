#include "scan/callers_scan.h"

#include <chrono>
#include <cstring>
#include <string_view>

#include "frame/line_writer.h"
#include "frame/output_file.h"
#include "scan/today_date.h"
#include "scan/user_file.h"
#include "scan/work_files.h"

namespace hgbell {

namespace {

constexpr std::size_t kPaddedWidth = 31;  // caller name and location in their work files
constexpr std::size_t kTimeLength = 5;    // HH:MM at the end of the last-call stamp
// Reading the steady clock for every record would cost more than the rest
// of the record's work, so it is read only every so many records.
constexpr std::int64_t kClockCheckEvery = 256;

enum class NameSource { kRealName, kAlias, kNone };

NameSource name_source(const std::string& search_choice) {
  if (search_choice == "R" || search_choice == "r") return NameSource::kRealName;
  if (search_choice == "A" || search_choice == "a") return NameSource::kAlias;
  return NameSource::kNone;
}

/// Copies a field text into `out` for a work-file line, padded with blanks to
/// `width` (at least the text's length). A CR or LF would break the line and
/// a byte 26 would end the file for its reader, so each becomes a blank.
std::string_view line_text(std::string_view text, char* out, std::size_t width) {
  std::size_t i = 0;
  for (; i < text.size(); ++i) {
    const char c = text[i];
    out[i] = (c == '\r' || c == '\n' || c == '\x1a') ? ' ' : c;
  }
  for (; i < width; ++i) out[i] = ' ';
  return std::string_view(out, width > text.size() ? width : text.size());
}

/// The two counters at rows 13 and 14.
void show_counters(Console& console, std::int64_t different_callers, std::int64_t new_callers) {
  console.set_colour(3, 0);
  console.move_cursor(13, 29);
  console.write_line("Different Callers Today: ");
  console.set_colour(15, 0);
  console.move_cursor(13, 53);
  console.write_number_line(different_callers);
  console.set_colour(3, 0);
  console.move_cursor(14, 29);
  console.write_line("  New Callers For Today: ");
  console.set_colour(15, 0);
  console.move_cursor(14, 53);
  console.write_number_line(new_callers);
}

/// Decides after which records the counters are drawn, as often as the
/// console wants them: after every record, at most once per interval, or
/// only at the end (which the scan does itself after the last record).
class RedrawPacing {
 public:
  explicit RedrawPacing(std::chrono::milliseconds interval) : interval_(interval) {}

  bool due(std::int64_t records_read) {
    if (interval_ == std::chrono::milliseconds::zero()) return true;
    if (interval_ == Console::kOnlyFinal) return false;
    if (records_read != 1 && records_read % kClockCheckEvery != 0) return false;
    const auto now = std::chrono::steady_clock::now();
    if (records_read != 1 && now - last_drawn_ < interval_) return false;
    last_drawn_ = now;
    return true;
  }

 private:
  std::chrono::milliseconds interval_;
  std::chrono::steady_clock::time_point last_drawn_{};
};

}  // namespace

ScanResult scan_todays_callers(RunContext& context, const Configuration& config) {
  // Lines an earlier run left behind would show its callers in this bulletin.
  work_files::remove_stale(context.files);
  UserFile users(context.files, config.user_file_path);
  ScanResult result;
  if (users.record_count() == 0) return result;  // no record: no work file either

  // Each file stays open for the whole scan and is written in large blocks.
  // Should a record fail, the destructors still hand the earlier records'
  // lines to the disk while the error unwinds.
  OutputFile name_file(context.files, work_files::kName, OutputFile::Mode::kAppend);
  OutputFile location_file(context.files, work_files::kLocation, OutputFile::Mode::kAppend);
  OutputFile first_call_file(context.files, work_files::kFirstCall, OutputFile::Mode::kAppend);
  OutputFile calls_today_file(context.files, work_files::kCallsToday, OutputFile::Mode::kAppend);
  OutputFile last_call_file(context.files, work_files::kLastCall, OutputFile::Mode::kAppend);
  LineWriter names(name_file);
  LineWriter locations(location_file);
  LineWriter first_calls(first_call_file);
  LineWriter calls_today(calls_today_file);
  LineWriter last_calls(last_call_file);

  const NameSource source = name_source(config.search_choice);
  TodayDate today(context.clock);
  RedrawPacing pacing(context.console.redraw_interval());

  char name_buffer[kPaddedWidth];
  char location_buffer[kPaddedWidth];
  char first_call_buffer[UserRecord::kFirstCall.width];
  char time_buffer[kTimeLength];
  // With neither name chosen the name stays 31 NULs: no field is read.
  const std::string_view no_name("\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0", kPaddedWidth);

  std::int64_t records_read = 0;
  std::int64_t drawn_after = 0;
  while (const std::optional<UserRecord> record = users.next()) {
    ++records_read;
    std::string_view name = no_name;
    if (source == NameSource::kRealName) name = record->field_text(UserRecord::kRealName);
    if (source == NameSource::kAlias) name = record->field_text(UserRecord::kAlias);
    const std::string_view location = record->field_text(UserRecord::kLocation);
    const std::string_view first_call = record->field_text(UserRecord::kFirstCall);
    const std::int16_t calls = record->calls_today();
    const std::string_view last_call = record->field_text(UserRecord::kLastCall);
    const std::string_view date = today.update();

    if (last_call.size() >= date.size() && std::memcmp(last_call.data(), date.data(), date.size()) == 0) {
      names.quoted_line(source == NameSource::kNone ? name : line_text(name, name_buffer, kPaddedWidth));
      locations.quoted_line(line_text(location, location_buffer, kPaddedWidth));
      ++result.different_callers;
      first_calls.quoted_line(line_text(first_call, first_call_buffer, 0));
      // "Contains the date" and "is the date" agree, as the text holds at
      // most as many characters as the date.
      if (first_call == date) ++result.new_callers;
      calls_today.number_line(calls);
      const std::size_t time_start = last_call.size() > kTimeLength ? last_call.size() - kTimeLength : 0;
      last_calls.quoted_line(line_text(last_call.substr(time_start), time_buffer, 0));
    }

    if (pacing.due(records_read)) {
      show_counters(context.console, result.different_callers, result.new_callers);
      drawn_after = records_read;
    }
  }
  if (records_read > 0 && drawn_after != records_read) {
    show_counters(context.console, result.different_callers, result.new_callers);
  }

  name_file.close();
  location_file.close();
  first_call_file.close();
  calls_today_file.close();
  last_call_file.close();
  result.today = std::string(today.text());
  return result;
}

}  // namespace hgbell
