#include "scan/new_caller.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <string>

namespace hgbell {
namespace {

// The scan's count and the caller table's Y, side by side on the same first-call texts:
// they part wherever the text is a piece of today's date without being all of it.
TEST(NewCaller, TheCountTakesTheExactDateAndTheMarkAnyPieceOfIt) {
  struct Case {
    const char* first_call;
    bool counted;  // first_call_is_today
    bool marked;   // first_call_occurs_in_today
  } cases[] = {
      {"03/05/24", true, true},    // today
      {"", false, true},           // no first call on record
      {"03/05", false, true},      // the date's beginning
      {"05/24", false, true},      // its end
      {"5/2", false, true},        // its middle
      {"03/04/24", false, false},  // another day
      {"03/05/23", false, false},  // the same day another year
      {"3/5/24", false, false},    // the same day written otherwise
  };
  const char* today = "03/05/24";
  const std::uint64_t today_word = word_at(reinterpret_cast<const unsigned char*>(today));
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string("first call \"") + c.first_call + "\"");
    // The record's 9-byte field: the text, then NULs (a text of 9 bytes or
    // more has no NUL there, and the scan refuses its record).
    std::array<unsigned char, 9> field{};
    std::memcpy(field.data(), c.first_call, std::strlen(c.first_call));
    EXPECT_EQ(first_call_is_today(field.data(), today_word), c.counted);
    EXPECT_EQ(first_call_occurs_in_today(c.first_call, today), c.marked);
  }
}

}  // namespace
}  // namespace hgbell
