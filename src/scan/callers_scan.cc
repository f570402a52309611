#include "scan/callers_scan.h"

#include <cstring>

#include "base/run_error.h"
#include "board/work_files.h"
#include "scan/new_caller.h"
#include "scan/today_date.h"
#include "scan/user_file.h"
#include "scan/work_file_writer.h"

namespace hgbell {

namespace {

/// The name field listed for the search choice; none when no name is.
std::optional<UserRecord::Field> name_field(SearchChoice search) {
  if (search == SearchChoice::kRealName) return UserRecord::kRealName;
  if (search == SearchChoice::kAlias) return UserRecord::kAlias;
  return std::nullopt;
}

/// Whether each text field the scan takes holds its NUL (`name`: the name
/// field listed, if any), looked at the same way in every record (no early
/// way out): most records are no caller, and only their fields' soundness
/// matters.
bool all_terminated(const UserRecord& record, std::optional<UserRecord::Field> name) {
  bool whole = record.terminated(UserRecord::kLocation);
  whole &= record.terminated(UserRecord::kFirstCall);
  whole &= record.terminated(UserRecord::kLastCall);
  if (name) whole &= record.terminated(*name);
  return whole;
}

/// For a record that all_terminated refused: throws the error of the first
/// field, in the order the scan reads them, that holds no NUL.
void throw_for_first_unterminated(const UserRecord& record, std::optional<UserRecord::Field> name) {
  if (name) record.require_terminated(*name);
  for (const UserRecord::Field field : {UserRecord::kLocation, UserRecord::kFirstCall, UserRecord::kLastCall}) {
    record.require_terminated(field);
  }
}

/// Decides after which block of records the counts are redrawn: at most
/// once per interval of the clock's steady time, or never when only the
/// final counts are shown.
class RedrawPacing {
 public:
  RedrawPacing(Clock& clock, std::optional<std::chrono::milliseconds> interval) : clock_(clock), interval_(interval) {}

  bool due() {
    if (!interval_) return false;
    const std::chrono::milliseconds now = clock_.steady();
    if (drawn_ && now - last_drawn_ < *interval_) return false;
    drawn_ = true;
    last_drawn_ = now;
    return true;
  }

 private:
  Clock& clock_;
  std::optional<std::chrono::milliseconds> interval_;
  bool drawn_ = false;
  std::chrono::milliseconds last_drawn_{};
};

}  // namespace

ScanResult scan_todays_callers(FileSystem& files, Clock& clock, CounterDisplay& counters,
                               std::optional<std::chrono::milliseconds> redraw_interval, const Configuration& config) {
  // Lines an earlier run left behind would show its callers in this bulletin.
  work_files::remove_stale(files);
  UserFile users(files, config.user_file_path);

  ScanResult result;
  result.today = today_date(clock);
  // The date holds no NUL, so a stamp starts with the date just when its
  // first eight bytes are the date's.
  const std::uint64_t date = word_at(reinterpret_cast<const unsigned char*>(result.today.data()));
  // Made once the first record has passed its checks, so that a user file
  // whose first record is already bad leaves no work file behind.
  std::optional<WorkFileWriter> work;
  const std::optional<UserRecord::Field> name = name_field(config.search);
  RedrawPacing pacing(clock, redraw_interval);
  bool read_any = false;
  while (const RecordBlock block = users.next_block()) {
    for (std::size_t i = 0; i < block.count; ++i) {
      const UserRecord record(block.bytes + i * UserRecord::kSize, block.first_number + static_cast<std::int64_t>(i),
                              config.user_file_path);
      if (!all_terminated(record, name)) throw_for_first_unterminated(record, name);
      if (!work) work.emplace(files);
      if (word_at(record.bytes() + UserRecord::kLastCall.offset) != date) continue;
      work->add(record, name);
      ++result.different_callers;
      // Not the caller table's Y, which more callers get (scan/new_caller.h).
      if (first_call_is_today(record.bytes() + UserRecord::kFirstCall.offset, date)) ++result.new_callers;
    }
    read_any = true;
    if (pacing.due()) counters.show_counts(result.different_callers, result.new_callers);
  }
  // However the file came to give none (empty, cut since it was opened, or a
  // size it does not hold, as a sysfs file's), there was no record.
  if (!read_any) throw RunError("cannot read " + config.user_file_path, "it holds no user record");
  counters.show_counts(result.different_callers, result.new_callers);
  work->close();
  return result;
}

}  // namespace hgbell
