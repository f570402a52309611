#include "scan/callers_scan.h"

#include <chrono>
#include <cstring>
#include <string_view>

#include "files/run_error.h"
#include "scan/today_date.h"
#include "scan/user_file.h"
#include "scan/work_file_writer.h"
#include "scan/work_files.h"

namespace hgbell {

namespace {

// Reading the steady clock for every record would cost more than the rest
// of the record's work, so it is read only every so many records.
constexpr std::int64_t kClockCheckEvery = 256;

/// Takes the record's text fields in the order the scan uses them; the first
/// one without its NUL throws the error that names it.
void take_fields(const UserRecord& record, SearchChoice search) {
  if (search == SearchChoice::kRealName) record.field_text(UserRecord::kRealName);
  if (search == SearchChoice::kAlias) record.field_text(UserRecord::kAlias);
  record.field_text(UserRecord::kLocation);
  record.field_text(UserRecord::kFirstCall);
  record.field_text(UserRecord::kLastCall);
}

/// Whether every field the scan takes from a record ends in a NUL. Most
/// records are not today's, so the common path only checks this; a field
/// that does not is then taken in its turn, which reports it. Bitwise on
/// purpose: all the checks are cheap, and no branch between them.
bool fields_terminated(const UserRecord& record, SearchChoice search) {
  bool terminated =
      (unsigned{record.terminated(UserRecord::kLocation)} & unsigned{record.terminated(UserRecord::kFirstCall)} &
       unsigned{record.terminated(UserRecord::kLastCall)}) != 0;
  if (search == SearchChoice::kRealName) terminated &= record.terminated(UserRecord::kRealName);
  if (search == SearchChoice::kAlias) terminated &= record.terminated(UserRecord::kAlias);
  return terminated;
}

TodayCaller today_caller(const UserRecord& record, SearchChoice search) {
  TodayCaller caller;
  if (search == SearchChoice::kRealName) caller.name = record.field_text(UserRecord::kRealName);
  if (search == SearchChoice::kAlias) caller.name = record.field_text(UserRecord::kAlias);
  caller.location = record.field_text(UserRecord::kLocation);
  caller.first_call = record.field_text(UserRecord::kFirstCall);
  caller.calls_today = record.calls_today();
  caller.last_call = record.field_text(UserRecord::kLastCall);
  return caller;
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

ScanResult scan_todays_callers(RunContext& context, const Configuration& config, CounterDisplay& counters) {
  // Lines an earlier run left behind would show its callers in this bulletin.
  work_files::remove_stale(context.files);
  UserFile users(context.files, config.user_file_path);
  if (users.record_count() == 0) throw RunError("cannot read " + config.user_file_path, "it holds no user record");

  ScanResult result;
  // Made once the first record has passed its checks, so that a user file
  // whose first record is already bad leaves no work file behind.
  std::optional<WorkFileWriter> work;
  const SearchChoice search = config.search;
  TodayDate today(context.clock);
  RedrawPacing pacing(context.console.redraw_interval());
  constexpr std::size_t kDateLength = TodayDate::kLength;

  std::int64_t records_read = 0;
  std::int64_t drawn_after = 0;
  while (const std::optional<UserRecord> record = users.next()) {
    ++records_read;
    if (!fields_terminated(*record, search)) take_fields(*record, search);
    if (!work) work.emplace(context.files);
    // The date always has its 8 characters once updated. They hold no NUL,
    // so the last-call text starts with them exactly when the field's first
    // 8 bytes are they.
    const char* date = today.update().data();

    if (std::memcmp(record->bytes() + UserRecord::kLastCall.offset, date, kDateLength) == 0) {
      const TodayCaller caller = today_caller(*record, search);
      work->add(caller);
      ++result.different_callers;
      // "Contains the date" and "is the date" agree, as the text holds at
      // most as many characters as the date.
      if (caller.first_call.size() == kDateLength && std::memcmp(caller.first_call.data(), date, kDateLength) == 0) {
        ++result.new_callers;
      }
    }

    if (pacing.due(records_read)) {
      counters.show_counts(result.different_callers, result.new_callers);
      drawn_after = records_read;
    }
  }
  if (records_read > 0 && drawn_after != records_read) {
    counters.show_counts(result.different_callers, result.new_callers);
  }

  // The count was taken at the open; a file that shrank below its first
  // record since has given none.
  if (!work) work.emplace(context.files);
  work->close();
  result.today = std::string(today.text());
  return result;
}

}  // namespace hgbell
