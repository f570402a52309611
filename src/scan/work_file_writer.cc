#include "scan/work_file_writer.h"

#include <bit>
#include <cstring>

#include "scan/byte_words.h"
#include "scan/today_date.h"
#include "scan/user_record.h"
#include "scan/work_files.h"

namespace hgbell {

namespace {

constexpr std::size_t kPaddedWidth = 31;  // caller name and location in their work files
constexpr std::size_t kTimeLength = 5;    // HH:MM at the end of the last-call stamp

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
      const std::uint64_t keep = low_bytes(text.size() > at ? text.size() - at : 0);
      controls |= bytes_below(word, 0x20) & keep;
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

// With neither name chosen the name line holds 31 NULs.
constexpr std::string_view kNoName("\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0", kPaddedWidth);

}  // namespace

WorkFileWriter::WorkFileWriter(FileSystem& files)
    : name_file_(files, work_files::kName, OutputFile::Mode::kCreateNew),
      location_file_(files, work_files::kLocation, OutputFile::Mode::kCreateNew),
      first_call_file_(files, work_files::kFirstCall, OutputFile::Mode::kCreateNew),
      calls_today_file_(files, work_files::kCallsToday, OutputFile::Mode::kCreateNew),
      last_call_file_(files, work_files::kLastCall, OutputFile::Mode::kCreateNew) {}

void WorkFileWriter::add(const TodayCaller& caller) {
  // Rounded up to whole words for line_text().
  char name_buffer[32];
  char location_buffer[32];
  char first_call_buffer[8];  // its text has at most the 8 characters of a date
  char time_buffer[8];
  LineWriter(name_file_).quoted_line(caller.name ? line_text<kPaddedWidth>(*caller.name, name_buffer, true) : kNoName);
  LineWriter(location_file_).quoted_line(line_text<kPaddedWidth>(caller.location, location_buffer, true));
  LineWriter(first_call_file_).quoted_line(line_text<TodayDate::kLength>(caller.first_call, first_call_buffer, false));
  LineWriter(calls_today_file_).number_line(caller.calls_today);
  const std::string_view last_call = caller.last_call;
  const std::size_t time_start = last_call.size() > kTimeLength ? last_call.size() - kTimeLength : 0;
  LineWriter(last_call_file_).quoted_line(line_text<kTimeLength>(last_call.substr(time_start), time_buffer, false));
}

void WorkFileWriter::close() {
  name_file_.close();
  location_file_.close();
  first_call_file_.close();
  calls_today_file_.close();
  last_call_file_.close();
}

}  // namespace hgbell
