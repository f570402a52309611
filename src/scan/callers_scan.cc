#include "scan/callers_scan.h"

#include <algorithm>
#include <chrono>
#include <cstring>
#include <memory>
#include <optional>
#include <string_view>

#include "base/run_error.h"
#include "files/bus_error_guard.h"
#include "scan/record_screen.h"
#include "scan/today_date.h"
#include "scan/user_file.h"
#include "scan/work_file_writer.h"
#include "scan/work_files.h"

namespace hgbell {

namespace {

// Reading the steady clock for every record would cost more than the rest
// of the record's work, so it is read only every so many records.
constexpr std::int64_t kClockCheckEvery = 256;

// Records are screened in batches that end where the pacing looks at the
// steady clock. The system clock is read before and after each batch.
constexpr std::size_t kBatchRecords = static_cast<std::size_t>(kClockCheckEvery);

// One caller in this many records makes the user file dense (see walk_span).
constexpr std::int64_t kDenseShare = 8;

/// Takes the record's text fields in the order the scan uses them; the first
/// one without its NUL throws the error that names it.
void take_fields(const UserRecord& record, SearchChoice search) {
  if (search == SearchChoice::kRealName) record.field_text(UserRecord::kRealName);
  if (search == SearchChoice::kAlias) record.field_text(UserRecord::kAlias);
  record.field_text(UserRecord::kLocation);
  record.field_text(UserRecord::kFirstCall);
  record.field_text(UserRecord::kLastCall);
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

  bool every_record() const { return interval_ == std::chrono::milliseconds::zero(); }

  bool due(std::int64_t records_read) {
    if (every_record()) return true;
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

/// The walk over the user file's records. Each batch is screened in one
/// pass against the date read before it; when the clock read after it shows
/// that the date may have turned in between, the batch is done again a
/// record at a time, with the clock read for each.
class CallersWalk {
 public:
  CallersWalk(RunContext& context, const Configuration& config, CounterDisplay& counters, UserFile& users)
      : files_(context.files),
        config_(config),
        counters_(counters),
        users_(users),
        today_(context.clock),
        pacing_(context.console.redraw_interval()) {}

  /// Walks every record the file holds, then draws the final counts.
  void walk() {
    while (const RecordSpan span = users_.next_span()) {
      if (!walk_span(span)) break;
    }
    // However the file came to give none (empty, cut since it was opened,
    // or a size it does not hold, as a sysfs file's), there was no record.
    if (records_read_ == 0) throw RunError("cannot read " + config_.user_file_path, "it holds no user record");
    if (drawn_after_ != records_read_) show();
    result_.today = std::string(today_.text());
  }

  const ScanResult& result() const { return result_; }
  WorkFileWriter& work() { return *work_; }

 private:
  /// False when the span ended before its last record: the file has become shorter.
  bool walk_span(const RecordSpan& span) {
    const std::int64_t callers_before = result_.different_callers;
    std::size_t from = 0;
    while (from < span.count) {
      // The first batch is record 1 alone, drawn at once; later ones end on
      // the multiples of kBatchRecords.
      const std::int64_t number = span.first_number + static_cast<std::int64_t>(from);
      std::size_t size = number == 1 ? 1 : kBatchRecords - static_cast<std::size_t>((number - 1) % kClockCheckEvery);
      size = std::min(size, span.count - from);
      const std::string_view date = today_.update();
      const std::size_t present = screen(span, from, size, date_word(date.data()));
      std::size_t done = present;
      if (today_.unchanged()) {
        take(span, from, present, date);
      } else {
        done = redo(span, from, present);
      }
      from += done;
      if (done < size) return false;
    }
    // Where more than one record in eight is a caller, the records are read
    // rather than mapped (see UserFile::prefer_reading): measured, mapping
    // is ahead below that share and reading above it.
    const std::int64_t callers = result_.different_callers - callers_before;
    users_.prefer_reading(callers * kDenseShare > static_cast<std::int64_t>(span.count));
    return true;
  }

  /// The batch again, the clock read for each record. Returns how many
  /// records were there.
  std::size_t redo(const RecordSpan& span, std::size_t from, std::size_t count) {
    for (std::size_t i = 0; i < count; ++i) {
      const std::string_view date = today_.update();
      if (screen(span, from + i, 1, date_word(date.data())) == 0) return i;
      take(span, from + i, 1, date);
    }
    return count;
  }

  /// Screens `count` records of the span from `from` into picked_ (and,
  /// for a mapped span, copies the picked ones to staged_, so that nothing
  /// after the screen reads the mapping). Returns how many of the records
  /// the file held whole: all of them, unless it has become shorter.
  std::size_t screen(const RecordSpan& span, std::size_t from, std::size_t count, std::uint64_t date) {
    const unsigned char* bytes = span.bytes + from * UserRecord::kSize;
    if (!span.mapped()) {
      found_ = screen_records(bytes, count, config_.search, date, picked_);
      return count;
    }
    if (!staged_) staged_.reset(new unsigned char[kBatchRecords * UserRecord::kSize]);
    unsigned char* const staged = staged_.get();
    for (;;) {
      std::size_t found = 0;
      const bool read = guard_.read(bytes, count * UserRecord::kSize, [&] {
        found = screen_records(bytes, count, config_.search, date, picked_);
        for (std::size_t k = 0; k < found; ++k) {
          stage(staged + k * UserRecord::kSize, bytes + (picked_[k] & kPickedIndex) * UserRecord::kSize);
        }
      });
      if (read) {
        found_ = found;
        break;
      }
      const std::size_t whole = records_before_fault(span);
      count = whole > from ? std::min(count, whole - from) : 0;
      if (count == 0) {
        found_ = 0;
        return 0;
      }
    }
    // The page holding a new end shows zeros past it rather than a fault, so
    // the records just read may not all have been there. They were, if the
    // page after them can be read; otherwise the file's size tells.
    const std::size_t end = from + count;
    if (const unsigned char* after = span.page_after(end)) {
      if (guard_.read(after, 1, [after] { touch(after); })) {
        return count;
      }
    }
    const std::size_t whole = users_.whole_records(end);
    if (whole == end) return count;
    count = whole > from ? whole - from : 0;
    while (found_ > 0 && (picked_[found_ - 1] & kPickedIndex) >= count) --found_;
    return count;
  }

  /// Copies the parts of a record that the scan takes: the first 160 bytes
  /// hold every field but the alias, which is copied only when it is the
  /// name asked for. The rest of a copy is never read.
  void stage(unsigned char* copy, const unsigned char* record) const {
    constexpr std::size_t kHead = 160;
    constexpr std::size_t kAliasPart = 192;
    static_assert(UserRecord::kCallsTodayOffset + 2 <= kHead && UserRecord::kLastCall.offset + 16 <= kHead);
    static_assert(UserRecord::kAlias.offset >= kAliasPart);
    std::memcpy(copy, record, kHead);
    if (config_.search == SearchChoice::kAlias) {
      std::memcpy(copy + kAliasPart, record + kAliasPart, UserRecord::kSize - kAliasPart);
    }
  }

  /// After a fault in reading the span: how many of its records the walk
  /// takes, those before the fault that the file still holds whole, and the
  /// walk ends after them. A fault where the file still reaches is a page
  /// the system could not read, an error, unless the file was cut and has
  /// grown again since: then reading that page again succeeds, and the walk
  /// ends at it as a read that came back short would have.
  std::size_t records_before_fault(const RecordSpan& span) {
    const unsigned char* address = guard_.fault_address();
    const auto faulted = static_cast<std::size_t>(address - span.bytes) / UserRecord::kSize;
    if (const std::optional<std::size_t> whole = users_.shortened(faulted)) return *whole;
    if (guard_.read(address, 1, [address] { touch(address); })) {
      users_.end_after(faulted);
      return faulted;
    }
    if (const std::optional<std::size_t> whole = users_.shortened(faulted)) return *whole;
    users_.read_failed();
  }

  static void touch(const unsigned char* address) {
    static_cast<void>(*static_cast<const volatile unsigned char*>(address));
  }

  /// Takes the picked records of the `count` screened from `from`: writes
  /// today's callers, counts them, and throws at a record whose field has
  /// no NUL. Draws the counters as the pacing asks.
  void take(const RecordSpan& span, std::size_t from, std::size_t count, std::string_view date) {
    const bool every_record = pacing_.every_record();
    std::size_t next = 0;  // the batch's first record not yet counted as read
    for (std::size_t k = 0; k < found_; ++k) {
      const std::uint32_t entry = picked_[k];
      const std::size_t index = entry & kPickedIndex;
      if (every_record) read_through(next, index);
      const unsigned char* bytes =
          span.mapped() ? staged_.get() + k * UserRecord::kSize : span.bytes + (from + index) * UserRecord::kSize;
      const UserRecord record(bytes, span.first_number + static_cast<std::int64_t>(from + index),
                              config_.user_file_path);
      // Taking the fields in turn throws the error that names the first
      // without its NUL.
      if ((entry & kFieldWithoutNul) != 0) {
        take_fields(record, config_.search);
        continue;
      }
      if (!work_) work_.emplace(files_);
      take_caller(record, date);
      if (every_record) read_through(next, index + 1);
    }
    if (count > 0 && !work_) work_.emplace(files_);
    if (every_record) {
      read_through(next, count);
      return;
    }
    records_read_ += static_cast<std::int64_t>(count);
    if (pacing_.due(records_read_)) show();
  }

  /// Counts the batch's records up to `end` as read, drawing after each.
  void read_through(std::size_t& next, std::size_t end) {
    for (; next < end; ++next) {
      ++records_read_;
      show();
    }
  }

  void take_caller(const UserRecord& record, std::string_view date) {
    const TodayCaller caller = today_caller(record, config_.search);
    work_->add(caller);
    ++result_.different_callers;
    // "Contains the date" and "is the date" agree, as the text holds at
    // most as many characters as the date.
    if (caller.first_call.size() == TodayDate::kLength &&
        std::memcmp(caller.first_call.data(), date.data(), TodayDate::kLength) == 0) {
      ++result_.new_callers;
    }
  }

  void show() {
    counters_.show_counts(result_.different_callers, result_.new_callers);
    drawn_after_ = records_read_;
  }

  FileSystem& files_;
  const Configuration& config_;
  CounterDisplay& counters_;
  UserFile& users_;
  // Made once the first record has passed its checks, so that a user file
  // whose first record is already bad leaves no work file behind.
  std::optional<WorkFileWriter> work_;
  TodayDate today_;
  RedrawPacing pacing_;
  BusErrorGuard guard_;
  ScanResult result_;
  std::int64_t records_read_ = 0;
  std::int64_t drawn_after_ = 0;
  std::uint32_t picked_[kBatchRecords];
  std::size_t found_ = 0;
  std::unique_ptr<unsigned char[]> staged_;
};

}  // namespace

ScanResult scan_todays_callers(RunContext& context, const Configuration& config, CounterDisplay& counters) {
  // Lines an earlier run left behind would show its callers in this bulletin.
  work_files::remove_stale(context.files);
  UserFile users(context.files, config.user_file_path);

  CallersWalk walk(context, config, counters, users);
  walk.walk();
  walk.work().close();
  return walk.result();
}

}  // namespace hgbell
