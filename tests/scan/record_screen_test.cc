/*
 * Checks which user records a screen picks: those whose last call begins with the given date, and
 * those where a field needed by the search has no NUL within its width. Both tests loop over the
 * same table of implementations and call them through one helper, which also guards the output
 * buffer. The first test places a hand-built record between two unpicked ones and states the
 * result for each search choice. The second derives its expectation from random records with plain
 * string operations, so the implementations are held to an independent answer and not merely to
 * each other.
 */
#include "scan/record_screen.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "scan/record_builder.h"
#include "scan/user_record.h"

namespace hgbell {
namespace {

using testing::RecordBuilder;

struct Screen {
  const char* name;
  RecordScreen screen;
};
// Where __SSE2__ is not defined the table holds the portable screen alone, and both tests still
// run against it.
const Screen kScreens[] = {
    {"portable", record_screen::portable},
#if defined(__SSE2__)
    {"sse2", record_screen::sse2},
#endif
};

// Returns the entries as the screen wrote them, flag bits included, so callers mask with
// kPickedIndex to get an index.
std::vector<std::uint32_t> picks(RecordScreen screen, const std::string& records, SearchChoice search,
                                 const char* date) {
  const std::size_t count = records.size() / UserRecord::kSize;
  // One slot more than there are records: even when all are picked, the last slot must keep its
  // 0xFFFFFFFF, which shows a write past the end.
  std::vector<std::uint32_t> picked(count + 1, 0xFFFFFFFF);
  const std::size_t found =
      screen(reinterpret_cast<const unsigned char*>(records.data()), count, search, date_word(date), picked.data());
  EXPECT_EQ(picked[count], 0xFFFFFFFF) << "written past the room given";
  picked.resize(found);
  return picked;
}

// The baseline that no search picks: each field has its NUL and the last call is the day before
// the 03/05/24 used as today. Cases change one field of it, so a pick can be put down to that
// change.
RecordBuilder regular() {
  RecordBuilder record;
  record.real_name("A NAME").alias("AN ALIAS").location("A PLACE").first_call("01/01/20");
  return record.last_call("03/04/24 10:00");
}

TEST(RecordScreen, PicksTodaysCallersAndRecordsWithAFieldWithoutItsNul) {
  using Search = SearchChoice;
  struct Case {
    const char* what;
    RecordBuilder record;
    // The expected pick under each search choice. A name without its NUL counts only when real
    // names are searched, an alias only when aliases are, while location, first call and last call
    // count under all three.
    bool picked_real, picked_alias, picked_none;
    bool without_nul = false;  // picked for a field without its NUL, where picked
  } cases[] = {
      {"not today", regular(), false, false, false},
      {"today", regular().last_call("03/05/24 10:00"), true, true, true},
      {"today, the date alone", regular().last_call("03/05/24"), true, true, true},
      {"a day before", regular().last_call("03/04/24 23:59"), false, false, false},
      {"the date a byte late", regular().last_call(" 03/05/24"), false, false, false},
      {"seven of the date's characters", regular().last_call("03/05/2"), false, false, false},
      {"empty stamp", regular().last_call(""), false, false, false},
      {"first call today, last call not", regular().first_call("03/05/24"), false, false, false},
      // Each field filled to its last byte with the NUL there, then with none.
      {"name uses its whole width", regular().real_name(std::string(30, 'N')), false, false, false},
      {"name without NUL", regular().without_nul(0, 31), true, false, false, true},
      {"alias without NUL", regular().without_nul(200, 31), false, true, false, true},
      {"location uses its whole width", regular().location(std::string(30, 'L')), false, false, false},
      {"location without NUL", regular().without_nul(47, 31), true, true, true, true},
      {"first call uses its whole width", regular().first_call("12345678"), false, false, false},
      {"first call without NUL", regular().without_nul(100, 9), true, true, true, true},
      {"last call uses its whole width", regular().last_call("03/04/24 10:0!"), false, false, false},
      {"last call without NUL", regular().without_nul(109, 15), true, true, true, true},
      {"last call today without NUL", regular().last_call("03/05/24").without_nul(117, 7), true, true, true, true},
  };
  for (const Screen& screen : kScreens) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(screen.name) + ": " + c.what);
      // Between two unpicked records, so that a load that strays into a
      // neighbour or a pick at the wrong index shows.
      const std::string records = regular().bytes() + c.record.bytes() + regular().bytes();
      for (const auto& [search, picked] :
           {std::pair{Search::kRealName, c.picked_real}, std::pair{Search::kAlias, c.picked_alias},
            std::pair{Search::kNone, c.picked_none}}) {
        const std::vector<std::uint32_t> got = picks(screen.screen, records, search, "03/05/24");
        // Must be an ASSERT, since got[0] is read below and an empty result would have no such
        // element.
        ASSERT_EQ(got.size(), picked ? 1u : 0u) << static_cast<int>(search);
        if (!picked) continue;
        // The case's record is the middle one of three, hence index 1.
        EXPECT_EQ(got[0] & kPickedIndex, 1u);
        EXPECT_EQ((got[0] & kFieldWithoutNul) != 0, c.without_nul) << static_cast<int>(search);
      }
    }
  }
}

TEST(RecordScreen, BothScreensPickTheSameOfRandomRecords) {
  // Records of random bytes, most of their NULs placed so that each field
  // sometimes has one, sometimes only just outside it; a share of them
  // carries the date.
  std::mt19937 random(7);
  std::string records;
  constexpr std::size_t kRecords = 4000;
  for (std::size_t i = 0; i < kRecords; ++i) {
    std::string record(UserRecord::kSize, '\0');
    // Yields 1 to 255, never NUL, so the only NULs are those placed below.
    for (char& byte : record) byte = static_cast<char>(1 + random() % 255);
    // Offsets 30, 77, 108, 123 and 230 are the last bytes of their fields; 31, 78, 109, 124 and
    // 231 lie just past them. A screen that reads one byte too many takes the outside NUL for the
    // field's own.
    for (std::size_t at : {0, 30, 31, 47, 77, 78, 100, 108, 109, 123, 124, 200, 230, 231}) {
      if (random() % 4 == 0) record[at] = '\0';
    }
    // Done after the NULs are placed, so it overwrites one at 109; a dated record's last call then
    // has a NUL only if 123 got one.
    if (random() % 3 == 0) record.replace(109, 8, "03/05/24");
    records += record;
  }
  for (SearchChoice search : {SearchChoice::kRealName, SearchChoice::kAlias, SearchChoice::kNone}) {
    std::vector<std::uint32_t> expected;
    for (std::size_t i = 0; i < kRecords; ++i) {
      const auto* record = reinterpret_cast<const unsigned char*>(records.data() + i * UserRecord::kSize);
      auto has_nul = [&](UserRecord::Field field) {
        // Built with an explicit length, so the string keeps embedded NULs and find can see them.
        return std::string(reinterpret_cast<const char*>(record) + field.offset, field.width).find('\0') !=
               std::string::npos;
      };
      bool whole = has_nul(UserRecord::kLocation) && has_nul(UserRecord::kFirstCall) && has_nul(UserRecord::kLastCall);
      if (search == SearchChoice::kRealName) whole = whole && has_nul(UserRecord::kRealName);
      if (search == SearchChoice::kAlias) whole = whole && has_nul(UserRecord::kAlias);
      const bool today = std::string(reinterpret_cast<const char*>(record) + 109, 8) == "03/05/24";
      // A record that is both dated and lacking a NUL appears once, with the flag. Entries go in
      // by rising index, and the comparison below demands that order too.
      if (!whole || today) expected.push_back(static_cast<std::uint32_t>(i) | (whole ? 0 : kFieldWithoutNul));
    }
    // Keeps the comparison meaningful: many records must be picked, yet not all, or a screen that
    // picks everything could pass.
    ASSERT_GT(expected.size(), kRecords / 4);
    ASSERT_LT(expected.size(), kRecords);
    for (const Screen& screen : kScreens) {
      EXPECT_EQ(picks(screen.screen, records, search, "03/05/24"), expected) << screen.name;
    }
  }
}

}  // namespace
}  // namespace hgbell
