#include "scan/callers_scan.h"

#include <bit>
#include <chrono>
#include <cstring>
#include <string_view>

#include "files/line_writer.h"
#include "files/number_form.h"
#include "files/output_file.h"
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

/// Eight bytes of `c`.
constexpr std::uint64_t repeated(unsigned char c) {
  return 0x0101010101010101ULL * c;
}

/// A CR or LF would break a work-file line and a byte 26 would end the file
/// for its reader, so each becomes a blank.
void blank_line_breaks(char* text, std::size_t length) {
  for (std::size_t i = 0; i < length; ++i) {
    if (text[i] == '\r' || text[i] == '\n' || text[i] == '\x1a') text[i] = ' ';
  }
}

/// Copies a field text into `out` for a work-file line, padded with blanks
/// to `kSpan` characters when `padded`, with blank_line_breaks(). Eight
/// bytes are done at a time without a branch that depends on the text, so
/// the text's place in the record must hold `out`'s size in bytes.
template <std::size_t kSpan, std::size_t kSize>
std::string_view line_text(std::string_view text, char (&out)[kSize], bool padded) {
  static_assert(kSize % 8 == 0 && kSize >= kSpan);
  std::uint64_t controls = 0;  // flags bytes below 32, among them every CR, LF and 26
  if constexpr (std::endian::native == std::endian::little) {
    for (std::size_t at = 0; at < kSize; at += 8) {
      std::uint64_t word;
      std::memcpy(&word, text.data() + at, sizeof word);
      const std::size_t left = text.size() > at ? text.size() - at : 0;
      const std::uint64_t keep = left >= 8 ? ~0ULL : (1ULL << (8 * left)) - 1;
      controls |= (word - repeated(0x20)) & ~word & repeated(0x80) & keep;
      word = (word & keep) | (repeated(' ') & ~keep);
      std::memcpy(out + at, &word, sizeof word);
    }
  } else {
    for (std::size_t i = 0; i < kSpan; ++i) out[i] = i < text.size() ? text[i] : ' ';
    controls = 1;
  }
  if (controls != 0) blank_line_breaks(out, text.size());
  return std::string_view(out, padded ? kSpan : text.size());
}

/// Takes the record's text fields in the order the scan uses them; the first
/// one without its NUL throws the error that names it.
void take_fields(const UserRecord& record, NameSource source) {
  if (source == NameSource::kRealName) record.field_text(UserRecord::kRealName);
  if (source == NameSource::kAlias) record.field_text(UserRecord::kAlias);
  record.field_text(UserRecord::kLocation);
  record.field_text(UserRecord::kFirstCall);
  record.field_text(UserRecord::kLastCall);
}

/// The two counters at rows 13 and 14.
void show_counters(Console& console, std::int64_t different_callers, std::int64_t new_callers) {
  // Each number goes over the label's last character, a blank.
  console.write_line_at(13, 29, 3, "Different Callers Today: ");
  console.write_line_at(13, 53, 15, number_form(different_callers));
  console.write_line_at(14, 29, 3, "  New Callers For Today: ");
  console.write_line_at(14, 53, 15, number_form(new_callers));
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

  // Rounded up to whole words for line_text().
  char name_buffer[32];
  char location_buffer[32];
  char first_call_buffer[8];  // its text has at most the 8 characters of a date
  char time_buffer[8];
  // With neither name chosen the name stays 31 NULs: no field is read.
  const std::string_view no_name("\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0", kPaddedWidth);

  std::int64_t records_read = 0;
  std::int64_t drawn_after = 0;
  constexpr std::size_t kDateLength = TodayDate::kLength;
  while (const std::optional<UserRecord> record = users.next()) {
    ++records_read;
    // Most records are not today's, so the common path only checks that the
    // fields taken from every record end in a NUL; a field that does not is
    // then taken in its turn, which reports it.
    // Bitwise on purpose: all three are cheap, and no branch between them.
    bool terminated =
        (unsigned{record->terminated(UserRecord::kLocation)} & unsigned{record->terminated(UserRecord::kFirstCall)} &
         unsigned{record->terminated(UserRecord::kLastCall)}) != 0;
    if (source == NameSource::kRealName) terminated &= record->terminated(UserRecord::kRealName);
    if (source == NameSource::kAlias) terminated &= record->terminated(UserRecord::kAlias);
    if (!terminated) take_fields(*record, source);
    // The date always has its 8 characters once updated. They hold no NUL,
    // so the last-call text starts with them exactly when the field's first
    // 8 bytes are they.
    const char* date = today.update().data();

    if (std::memcmp(record->bytes() + UserRecord::kLastCall.offset, date, kDateLength) == 0) {
      std::string_view name = no_name;
      if (source == NameSource::kRealName) name = record->field_text(UserRecord::kRealName);
      if (source == NameSource::kAlias) name = record->field_text(UserRecord::kAlias);
      const std::string_view location = record->field_text(UserRecord::kLocation);
      const std::string_view first_call = record->field_text(UserRecord::kFirstCall);
      const std::int16_t calls = record->calls_today();
      const std::string_view last_call = record->field_text(UserRecord::kLastCall);

      names.quoted_line(source == NameSource::kNone ? name : line_text<kPaddedWidth>(name, name_buffer, true));
      locations.quoted_line(line_text<kPaddedWidth>(location, location_buffer, true));
      ++result.different_callers;
      first_calls.quoted_line(line_text<TodayDate::kLength>(first_call, first_call_buffer, false));
      // "Contains the date" and "is the date" agree, as the text holds at
      // most as many characters as the date.
      if (first_call.size() == kDateLength && std::memcmp(first_call.data(), date, kDateLength) == 0) {
        ++result.new_callers;
      }
      calls_today.number_line(calls);
      const std::size_t time_start = last_call.size() > kTimeLength ? last_call.size() - kTimeLength : 0;
      last_calls.quoted_line(line_text<kTimeLength>(last_call.substr(time_start), time_buffer, false));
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
