// Fuzzes the record screens: whatever the bytes of the records, the SSE2
// screen (where the build has it) and the portable one pick the same
// records, with the same marks, as a byte-by-byte reading of the fields
// does; and a picked record's field texts end where its first NUL is.
//
// Input: bytes 0-7 the date the stamps are compared with, then the
// records, 256 bytes each (a short last piece is filled with NULs).
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "config/configuration.h"
#include "scan/record_screen.h"
#include "scan/user_record.h"

namespace {

using hgbell::SearchChoice;
using hgbell::UserRecord;

[[noreturn]] void violation(const char* what, std::size_t record) {
  std::fprintf(stderr, "invariant violated: %s (record %zu)\n", what, record);
  std::abort();
}

// Reads the field's own width and no further, so a NUL just past the field does not count.
bool has_nul(const unsigned char* record, UserRecord::Field field) {
  for (std::size_t i = 0; i < field.width; ++i) {
    if (record[field.offset + i] == 0) return true;
  }
  return false;
}

// The reference answer, in record order. If record 0 is whole with another date, record 1 is whole
// with the given date and record 2 has no NUL in its location, the result is 1, then 2 with
// kFieldWithoutNul set.
std::vector<std::uint32_t> expected_picks(const std::vector<unsigned char>& records, SearchChoice search,
                                          const unsigned char* date) {
  std::vector<std::uint32_t> picks;
  for (std::size_t i = 0; i < records.size() / UserRecord::kSize; ++i) {
    const unsigned char* record = records.data() + i * UserRecord::kSize;
    bool whole = has_nul(record, UserRecord::kLocation) && has_nul(record, UserRecord::kFirstCall) &&
                 has_nul(record, UserRecord::kLastCall);
    // The name fields count only in the search that uses them; kNone asks for neither.
    if (search == SearchChoice::kRealName) whole = whole && has_nul(record, UserRecord::kRealName);
    if (search == SearchChoice::kAlias) whole = whole && has_nul(record, UserRecord::kAlias);
    const bool today = std::memcmp(record + UserRecord::kLastCall.offset, date, 8) == 0;
    // A missing NUL picks the record whatever its date, and the mark tells the two reasons apart.
    if (!whole || today) picks.push_back(static_cast<std::uint32_t>(i) | (whole ? 0 : hgbell::kFieldWithoutNul));
  }
  return picks;
}

std::vector<std::uint32_t> picks_of(hgbell::RecordScreen screen, const std::vector<unsigned char>& records,
                                    SearchChoice search, std::uint64_t date) {
  const std::size_t count = records.size() / UserRecord::kSize;
  // Room for the case that every record is picked. The screen returns how many entries it wrote,
  // and the resize cuts the rest, so comparing the vectors also compares the counts.
  std::vector<std::uint32_t> picked(count);
  picked.resize(screen(records.data(), count, search, date, picked.data()));
  return picked;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // Too short to hold the date; -1 tells libFuzzer to keep the input out of its corpus.
  if (size < 8) return -1;
  unsigned char date[8];
  std::memcpy(date, data, 8);
  std::vector<unsigned char> records(data + 8, data + size);
  // Rounds up to whole records: 300 bytes become (300 + 255) / 256 * 256 = 512, and 0 bytes stay
  // 0, which tests the screens on an empty list.
  records.resize((records.size() + UserRecord::kSize - 1) / UserRecord::kSize * UserRecord::kSize, 0);
  // The screens get the date as one word while the reference compares its 8 bytes, so date_word is
  // checked along with them.
  const std::uint64_t word = hgbell::date_word(reinterpret_cast<const char*>(date));
  const std::string label = "USERS.DAT";

  for (SearchChoice search : {SearchChoice::kRealName, SearchChoice::kAlias, SearchChoice::kNone}) {
    const std::vector<std::uint32_t> expected = expected_picks(records, search, date);
    if (picks_of(hgbell::record_screen::portable, records, search, word) != expected) {
      violation("the portable screen picks otherwise", 0);
    }
#if defined(__SSE2__)
    if (picks_of(hgbell::record_screen::sse2, records, search, word) != expected) {
      violation("the SSE2 screen picks otherwise", 0);
    }
#endif
    for (std::uint32_t entry : expected) {
      // A marked record lacks a NUL in a field the search needs, so the field texts are checked on
      // whole records only.
      if ((entry & hgbell::kFieldWithoutNul) != 0) continue;
      const std::size_t index = entry & hgbell::kPickedIndex;
      const unsigned char* bytes = records.data() + index * UserRecord::kSize;
      const UserRecord record(bytes, static_cast<std::int64_t>(index + 1), label);
      for (UserRecord::Field field : {UserRecord::kRealName, UserRecord::kLocation, UserRecord::kFirstCall,
                                      UserRecord::kLastCall, UserRecord::kAlias}) {
        // An unmarked record may still lack the NUL in a name field this search does not use, and
        // strlen would then run on past the field.
        if (!has_nul(bytes, field)) continue;
        const std::size_t length = std::strlen(reinterpret_cast<const char*>(bytes + field.offset));
        if (record.field_text(field).size() != length) violation("a field text does not end at its NUL", index);
      }
    }
  }
  return 0;
}
