#include "scan/work_file_writer.h"

#include <bit>
#include <charconv>
#include <cstring>

#include "scan/byte_words.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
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

/// Copies a field text to `out` for a work-file line, padded with blanks
/// to `kSpan` characters when `padded`, with blank_line_breaks(); returns
/// its length there. Eight bytes are done at a time without a branch that
/// depends on the text, so `kSize` bytes are written to `out`, and the
/// text's place in the record must hold as many.
template <std::size_t kSpan, std::size_t kSize>
std::size_t line_text(std::string_view text, char* out, bool padded) {
  static_assert(kSize % 8 == 0 && kSize >= kSpan);
  std::uint64_t controls = 0;  // flags bytes below 32, among them every CR, LF and 26
#if defined(__SSE2__)
  if constexpr (kSize == 32) {
    // Sixteen bytes at a time: the text's bytes kept where their place is
    // below its length, blanks after it.
    const __m128i length = _mm_set1_epi8(static_cast<char>(text.size()));
    const __m128i places = _mm_setr_epi8(0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15);
    const __m128i below_blank = _mm_set1_epi8(0x1F);
    for (std::size_t at = 0; at < kSize; at += 16) {
      const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text.data() + at));
      const __m128i keep = _mm_cmplt_epi8(_mm_add_epi8(places, _mm_set1_epi8(static_cast<char>(at))), length);
      const __m128i control = _mm_cmpeq_epi8(_mm_min_epu8(bytes, below_blank), bytes);
      controls |= static_cast<unsigned>(_mm_movemask_epi8(_mm_and_si128(control, keep)));
      const __m128i line = _mm_or_si128(_mm_and_si128(keep, bytes), _mm_andnot_si128(keep, _mm_set1_epi8(' ')));
      _mm_storeu_si128(reinterpret_cast<__m128i*>(out + at), line);
    }
    if (controls != 0) blank_line_breaks(out, text.size());
    return padded ? kSpan : text.size();
  }
#endif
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
  return padded ? kSpan : text.size();
}

/// Builds a field text's quoted line in place in `out` and keeps it, as
/// LineWriter::quoted_line writes it: a double quote, the text as
/// line_text() makes it, a double quote, CR LF.
template <std::size_t kSpan, std::size_t kSize>
void quoted_line(OutputFile& out, std::string_view text, bool padded) {
  char* const line = out.room(kSize + 4);
  line[0] = '"';
  const std::size_t length = line_text<kSpan, kSize>(text, line + 1, padded);
  std::memcpy(line + 1 + length, "\"\r\n", 3);
  out.commit(length + 4);
}

// With neither name chosen the name line holds 31 NULs.
constexpr std::string_view kNoName("\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0", kPaddedWidth);

// Each write() to a file costs the kernel its fixed share (locking, the
// file's times) whatever its size, so the lines go out in large blocks: 1 MiB
// for the names and the places (35 bytes a caller), and for the three
// shorter lines as much as fills in about the same number of callers, so
// that every file is written about equally seldom. Five blocks of 1 MiB
// measured no faster (docs/performance.md), and would take 2 MiB more of
// the 8 MiB a run may hold.
constexpr std::size_t kBlock = std::size_t{1} << 20;

}  // namespace

WorkFileWriter::WorkFileWriter(FileSystem& files)
    : name_file_(files, work_files::kName, {}, kBlock),
      location_file_(files, work_files::kLocation, {}, kBlock),
      first_call_file_(files, work_files::kFirstCall, {}, kBlock / 8 * 3),  // 12 bytes
      calls_today_file_(files, work_files::kCallsToday, {}, kBlock / 8),    // 3 to 8
      last_call_file_(files, work_files::kLastCall, {}, kBlock / 4) {}      // 9

void WorkFileWriter::add(const TodayCaller& caller) {
  // Each line is built in place in its file's buffer: the bytes that
  // LineWriter's quoted_line() and number_line() would write. Room for
  // line_text()'s whole words: 32 bytes for 31 characters, 8 for a date
  // (a first-call text has at most its 8 characters) and for the time.
  if (caller.name) {
    quoted_line<kPaddedWidth, 32>(name_file_, *caller.name, true);
  } else {
    char* const line = name_file_.room(kNoName.size() + 4);
    line[0] = '"';
    std::memcpy(line + 1, kNoName.data(), kNoName.size());
    std::memcpy(line + 1 + kNoName.size(), "\"\r\n", 3);
    name_file_.commit(kNoName.size() + 4);
  }
  quoted_line<kPaddedWidth, 32>(location_file_, caller.location, true);
  quoted_line<TodayDate::kLength, 8>(first_call_file_, caller.first_call, false);
  char* const calls = calls_today_file_.room(8);  // "-32768" CR LF at most
  char* const digits_end = std::to_chars(calls, calls + 6, caller.calls_today).ptr;
  std::memcpy(digits_end, "\r\n", 2);
  calls_today_file_.commit(static_cast<std::size_t>(digits_end - calls) + 2);
  const std::string_view last_call = caller.last_call;
  const std::size_t time_start = last_call.size() > kTimeLength ? last_call.size() - kTimeLength : 0;
  quoted_line<kTimeLength, 8>(last_call_file_, last_call.substr(time_start), false);
}

void WorkFileWriter::close() {
  name_file_.close();
  location_file_.close();
  first_call_file_.close();
  calls_today_file_.close();
  last_call_file_.close();
}

}  // namespace hgbell
