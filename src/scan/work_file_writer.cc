#include "scan/work_file_writer.h"

#include <charconv>
#include <cstring>

#include "base/terminal_bytes.h"
#include "board/work_files.h"
#include "scan/byte_words.h"

namespace hgbell {

namespace {

// Each line is built in place in its file's buffer from whole 8-byte words
// of the record: through small buffers first, a byte at a time, a run of
// 1,000,000 records at 10 % took 1.1 to 1.25 times as long
// (docs/performance.md).

constexpr std::size_t kPaddedWidth = 31;  // caller name and location in their work files
constexpr std::size_t kTimeLength = 5;    // HH:MM at the end of the last-call stamp

/// The word with each byte among the bytes of `text` that a caller's
/// terminal acts on (terminal_bytes::kActedOn) made a blank, so that no
/// column of the bulletin moves. Most texts hold no byte below 32 and none
/// above 127, which a cheaper test tells first.
std::uint64_t blanked(std::uint64_t word, std::uint64_t text) {
  if (((bytes_below(word, ' ') | (word & repeated(0x80))) & text) == 0) return word;
  std::uint64_t acting = 0;
  for (const terminal_bytes::ActedOn& entry : terminal_bytes::kActedOn) acting |= bytes_equal(word, entry.byte);
  const std::uint64_t blanks = flagged_bytes(acting) & text;
  return (word & ~blanks) | (repeated(' ') & blanks);
}

/// The closing quote and CR LF at `end`; returns the line's end.
char* close_quote(char* end) {
  std::memcpy(end, "\"\r\n", 3);
  return end + 3;
}

/// The line of a text of at most 30 characters from its 31-byte field,
/// padded with blanks to kPaddedWidth: 35 bytes at `out`. Reads 32 bytes
/// of the record from `field`; the byte past the field is covered by the
/// closing quote.
char* padded_line(char* out, const unsigned char* field) {
  *out = '"';
  std::uint64_t alive = ~0ULL;  // no NUL yet in the words before
  for (std::size_t at = 0; at < kPaddedWidth; at += 8) {
    const std::uint64_t word = word_at(field + at);
    const std::uint64_t text = before_first_nul(word) & alive;
    alive = text == ~0ULL ? ~0ULL : 0;
    const std::uint64_t line = (word & text) | (repeated(' ') & ~text);
    const std::uint64_t blanks = blanked(line, ~0ULL);
    std::memcpy(out + 1 + at, &blanks, sizeof blanks);
  }
  return close_quote(out + 1 + kPaddedWidth);
}

/// The line of the first `length` (at most 8) bytes of `word`: writes 12
/// bytes at `out`, of which the line keeps 4 + `length`.
char* short_line(char* out, std::uint64_t word, std::size_t length) {
  *out = '"';
  const std::uint64_t text = blanked(word, first_bytes(length));
  std::memcpy(out + 1, &text, sizeof text);
  return close_quote(out + 1 + length);
}
constexpr std::size_t kShortLineRoom = 12;

// With neither name chosen the name line holds 31 NULs.
constexpr char kNoNameLine[] = "\"\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\"\r\n";
constexpr std::size_t kPaddedLineLength = sizeof kNoNameLine - 1;
static_assert(kPaddedLineLength == kPaddedWidth + 4);

// Each write() costs the kernel its fixed share whatever its size, so the
// lines go out through large buffers (docs/performance.md).
constexpr std::size_t kBuffer = std::size_t{256} << 10;

}  // namespace

WorkFileWriter::WorkFileWriter(FileSystem& files)
    : name_file_(files, work_files::kName, {}, kBuffer),
      location_file_(files, work_files::kLocation, {}, kBuffer),
      first_call_file_(files, work_files::kFirstCall, {}, kBuffer),
      calls_today_file_(files, work_files::kCallsToday, {}, kBuffer),
      last_call_file_(files, work_files::kLastCall, {}, kBuffer) {}

void WorkFileWriter::add(const UserRecord& record, std::optional<UserRecord::Field> name) {
  const unsigned char* const bytes = record.bytes();
  char* out = name_file_.room(kPaddedLineLength);
  if (name) {
    name_file_.keep_to(padded_line(out, bytes + name->offset));
  } else {
    std::memcpy(out, kNoNameLine, kPaddedLineLength);
    name_file_.keep_to(out + kPaddedLineLength);
  }

  location_file_.keep_to(padded_line(location_file_.room(kPaddedLineLength), bytes + UserRecord::kLocation.offset));

  // A date of at most 8 characters: when the first word holds no NUL, the
  // field's ninth byte is it.
  const std::uint64_t first_call = word_at(bytes + UserRecord::kFirstCall.offset);
  first_call_file_.keep_to(short_line(first_call_file_.room(kShortLineRoom), first_call, first_nul(first_call)));

  char* const number = calls_today_file_.room(8);  // "-32768" CR LF
  char* const digits_end = std::to_chars(number, number + 6, record.calls_today()).ptr;
  std::memcpy(digits_end, "\r\n", 2);
  calls_today_file_.keep_to(digits_end + 2);

  // The stamp's last kTimeLength characters, from the one word that starts there.
  const unsigned char* const stamp = bytes + UserRecord::kLastCall.offset;
  const std::size_t head = first_nul(word_at(stamp));
  const std::size_t length = head < 8 ? head : 8 + first_nul(word_at(stamp + 8));
  const std::size_t time_start = length > kTimeLength ? length - kTimeLength : 0;
  last_call_file_.keep_to(
      short_line(last_call_file_.room(kShortLineRoom), word_at(stamp + time_start), length - time_start));
}

void WorkFileWriter::close() {
  name_file_.close();
  location_file_.close();
  first_call_file_.close();
  calls_today_file_.close();
  last_call_file_.close();
}

}  // namespace hgbell
