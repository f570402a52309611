#include "listing/caller_table.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "base/clock.h"
#include "base/run_error.h"
#include "support/temp_dir.h"

namespace hgbell {
namespace {

using testing::TempDir;

/// A text line of a work file as the scan writes it.
std::string quoted(const std::string& value) {
  // Quotes inside the value are neither doubled nor escaped, so O"BRIEN goes out as "O"BRIEN" and
  // the loader has to cope with it.
  return "\"" + value + "\"\r\n";
}

/// The five work files of some callers, each file written from its own lines
/// so a test can give one file more or fewer lines than the others.
struct WorkFiles {
  std::vector<std::string> names, locations, first_calls, calls, last_calls;

  // Adds one line to each of the five vectors, which keeps callers aligned by position. A test
  // that wants files of different lengths pushes onto single vectors instead.
  void add(const std::string& name, const std::string& location, const std::string& first_call,
           const std::string& calls_today, const std::string& last_call) {
    names.push_back(quoted(name));
    locations.push_back(quoted(location));
    first_calls.push_back(quoted(first_call));
    // The number of calls is the one value that stands without quotes.
    calls.push_back(calls_today + "\r\n");
    last_calls.push_back(quoted(last_call));
  }

  // A vector without lines still gives its file, only empty. Leaving the file out would turn the
  // case into a RunError.
  void write(const TempDir& dir) const {
    auto join = [](const std::vector<std::string>& lines) {
      std::string bytes;
      for (const std::string& line : lines) bytes += line;
      return bytes;
    };
    dir.write_file("hgbwname.dat", join(names));
    dir.write_file("hgbwloca.dat", join(locations));
    dir.write_file("hgbwcalf.dat", join(first_calls));
    dir.write_file("hgbwcalt.dat", join(calls));
    dir.write_file("hgbwcall.dat", join(last_calls));
  }
};

/// A caller's name and location padded to 31, as the scan writes them.
std::string padded31(const std::string& value) {
  // The value may have at most 31 characters: with 32 the unsigned subtraction wraps round and
  // std::string throws. "BOB" gets 28 blanks.
  return value + std::string(31 - value.size(), ' ');
}

class CallerTableTest : public ::testing::Test {
 protected:
  // Loads whatever the test has put into files so far. The default date is the first-call date
  // most callers here are given, so their rows come out new today.
  CallerTable load(const std::string& today = "12/21/24") {
    files.write(dir);
    return load_caller_table(system_file_system(), today);
  }

  // Built from a count, because a literal of zero bytes would end at its first one and give an
  // empty string. The widths are those of the row's fields: 26, 31, 2 and 8.
  const std::string kNulName = std::string(26, '\0');
  const std::string kNulLocation = std::string(31, '\0');
  const std::string kNulCalls = std::string(2, '\0');
  const std::string kNulTime = std::string(8, '\0');

  // Leaves out first_call and new_today, since new_today differs between a new table and a loaded
  // one. The number counts from 1 and serves the failure message only.
  void expect_unfilled(const CallerRow& row, int number) {
    EXPECT_EQ(row.name, kNulName) << "row " << number;
    EXPECT_EQ(row.location, kNulLocation) << "row " << number;
    EXPECT_EQ(row.calls_today, kNulCalls) << "row " << number;
    EXPECT_EQ(row.last_call, kNulTime) << "row " << number;
  }

  TempDir dir;
  WorkFiles files;
};

TEST_F(CallerTableTest, ANewTableHoldsZeroBytesAndNoRowNewToday) {
  CallerTable table;
  for (int i = 0; i < CallerTable::kRows; ++i) {
    expect_unfilled(table.rows[i], i + 1);
    EXPECT_EQ(table.rows[i].first_call, "");
    EXPECT_FALSE(table.rows[i].new_today);
  }
}

// Without a line the first-call text stays empty, and an empty text is found at the first position
// of "12/21/24". That makes even an unfilled row new today, unlike in a table that was never
// loaded.
TEST_F(CallerTableTest, NoCallersLeavesEveryRowUnfilledAndNewToday) {
  CallerTable table = load();
  for (int i = 0; i < CallerTable::kRows; ++i) {
    expect_unfilled(table.rows[i], i + 1);
    EXPECT_TRUE(table.rows[i].new_today) << "row " << i + 1;
  }
}

TEST_F(CallerTableTest, LoadsTheFirstFiftyCallersSideBySide) {
  for (int count : {1, 3, 50, 53}) {
    TempDir case_dir;
    // Drops the callers of the case before. Otherwise the case of 3 would start with the old line
    // and row 2 would show CALLER 01 again.
    files = {};
    for (int i = 1; i <= count; ++i) {
      std::string n = (i < 10 ? "0" : "") + std::to_string(i);
      files.add(padded31("CALLER " + n), padded31("TOWN " + n), "12/21/24", std::to_string(i % 10), "10:" + n);
    }
    files.write(case_dir);
    CallerTable table = load_caller_table(system_file_system(), "12/21/24");
    const int filled = count < 50 ? count : 50;
    for (int i = 1; i <= filled; ++i) {
      const CallerRow& row = table.rows[i - 1];
      std::string n = (i < 10 ? "0" : "") + std::to_string(i);
      // "CALLER 01" has 9 characters, and 17 blanks fill the 26 of the name. "TOWN 01" has 7, and
      // 24 blanks fill the 31 of the location.
      EXPECT_EQ(row.name, "CALLER " + n + std::string(17, ' ')) << count << " callers, row " << i;
      EXPECT_EQ(row.location, "TOWN " + n + std::string(24, ' ')) << count << " callers, row " << i;
      EXPECT_TRUE(row.new_today);
      EXPECT_EQ(row.calls_today, std::to_string(i % 10) + " ");
      EXPECT_EQ(row.last_call, "10:" + n + "   ");
    }
    for (int i = filled + 1; i <= 50; ++i) {
      expect_unfilled(table.rows[i - 1], i);
      EXPECT_TRUE(table.rows[i - 1].new_today);
    }
  }
}

TEST_F(CallerTableTest, ValuesAreStoredAtTheirFixedWidths) {
  // The name has 31 characters as in the work file, and the table keeps 26 of them, so 12345 is
  // cut off. The location fills its 31 exactly and loses nothing.
  files.add("ABCDEFGHIJKLMNOPQRSTUVWXYZ12345", "A LOCATION OF EXACTLY 31 CHARS.", "12/21/24", "7", "14:23");
  files.add(padded31("BOB"), padded31("X"), "12/21/24", "123", "9:05");
  files.add(padded31("CAROL"), padded31("Y"), "12/21/24", "-1", "");
  CallerTable table = load();
  EXPECT_EQ(table.rows[0].name, "ABCDEFGHIJKLMNOPQRSTUVWXYZ");
  EXPECT_EQ(table.rows[0].location, "A LOCATION OF EXACTLY 31 CHARS.");
  EXPECT_EQ(table.rows[0].calls_today, "7 ");
  EXPECT_EQ(table.rows[0].last_call, "14:23   ");
  EXPECT_EQ(table.rows[1].name, "BOB" + std::string(23, ' '));
  EXPECT_EQ(table.rows[1].calls_today, "99");
  EXPECT_EQ(table.rows[1].last_call, "9:05    ");
  EXPECT_EQ(table.rows[2].calls_today, "-1");
  // An empty time that was read becomes eight blanks, not the zero bytes of a row without a line.
  EXPECT_EQ(table.rows[2].last_call, "        ");
}

// Two characters cannot hold 100 or -10; a cut would show another number
// (150 as 15), so the nearest number that fits is shown instead.
TEST_F(CallerTableTest, CallsPastTheColumnShowAsTheNearestThatFits) {
  // The edges are 99 and -9, each with the first value beyond it. Text that is no number is cut to
  // two characters instead, "1x5" to "1x", and an empty line gives two blanks.
  const struct {
    const char* line;
    const char* shown;
  } cases[] = {
      {"0", "0 "},  {"9", "9 "},  {"99", "99"},  {"100", "99"},    {"150", "99"}, {"32767", "99"},
      {"-1", "-1"}, {"-9", "-9"}, {"-10", "-9"}, {"-32768", "-9"}, {"", "  "},    {"1x5", "1x"},
  };
  for (const auto& c : cases) files.add(padded31("X"), padded31("Y"), "12/21/24", c.line, "12:00");
  CallerTable table = load();
  int row = 0;
  for (const auto& c : cases) EXPECT_EQ(table.rows[row++].calls_today, c.shown) << "line " << c.line;
}

// A reader that split at commas or stopped at the second quote would push the rest of a name into
// another field or row. The untouched fourth row shows that nothing spilled over.
TEST_F(CallerTableTest, QuotesAndCommasStayInTheCallersOwnRow) {
  files.add(padded31("O\"BRIEN, PAT"), padded31("CORK, \"IE\""), "12/21/24", "2", "08:15");
  files.add(padded31("SECOND"), padded31("DALLAS, TX"), "01/02/03", "3", "09:30");
  files.add(padded31("\"QUOTED\""), padded31("PLAIN"), "12/21/24", "4", "10:45");
  CallerTable table = load();
  EXPECT_EQ(table.rows[0].name, "O\"BRIEN, PAT" + std::string(14, ' '));
  EXPECT_EQ(table.rows[0].location, "CORK, \"IE\"" + std::string(21, ' '));
  EXPECT_EQ(table.rows[1].name, "SECOND" + std::string(20, ' '));
  EXPECT_EQ(table.rows[1].location, "DALLAS, TX" + std::string(21, ' '));
  EXPECT_FALSE(table.rows[1].new_today);
  EXPECT_EQ(table.rows[1].last_call, "09:30   ");
  EXPECT_EQ(table.rows[2].name, "\"QUOTED\"" + std::string(18, ' '));
  EXPECT_EQ(table.rows[2].calls_today, "4 ");
  expect_unfilled(table.rows[3], 4);
}

// The scan writes such a name when the search choice is neither R nor A. As blanks it stays apart
// from an unfilled row: the listing writes a row of blanks but skips one of zero bytes.
TEST_F(CallerTableTest, ANameOfZeroBytesBecomesBlanks) {
  files.add(std::string(31, '\0'), padded31("SOMEWHERE"), "12/21/24", "1", "12:00");
  CallerTable table = load();
  EXPECT_EQ(table.rows[0].name, std::string(26, ' '));
  EXPECT_EQ(table.rows[0].location, "SOMEWHERE" + std::string(22, ' '));
}

// The first-call text is looked for in today's date, not the other way round. So "21/2" is found
// at the fourth character of "12/21/24", while a text longer than the date cannot be.
TEST_F(CallerTableTest, ARowIsNewTodayWhenTheFirstCallTextOccursInTheToday) {
  struct Case {
    std::string first_call;
    bool new_today;
  } cases[] = {
      {"12/21/24", true},    // first call today
      {"12/20/24", false},   // another day
      {"", true},            // found at the first position
      {"21/2", true},        // a part of the today date
      {"1/21", false},       // not a part of it
      {"12/21/245", false},  // longer than the date
      {"12/21/24 ", false},
  };
  for (const Case& c : cases) files.add(padded31("X"), padded31("Y"), c.first_call, "1", "12:00");
  CallerTable table = load("12/21/24");
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    EXPECT_EQ(table.rows[i].first_call, cases[i].first_call);
    EXPECT_EQ(table.rows[i].new_today, cases[i].new_today) << "first call '" << cases[i].first_call << "'";
  }
  for (std::size_t i = std::size(cases); i < 50; ++i) EXPECT_TRUE(table.rows[i].new_today) << "row " << i + 1;
}

// The exception to the rule above: in an empty date not even the empty text counts as found,
// neither for the loaded row nor for the 49 unfilled ones.
TEST_F(CallerTableTest, AnEmptyTodayContainsNoFirstCallText) {
  files.add(padded31("X"), padded31("Y"), "", "1", "12:00");
  CallerTable table = load("");
  for (int i = 0; i < 50; ++i) EXPECT_FALSE(table.rows[i].new_today) << "row " << i + 1;
}

// Names and calls have three lines, the other files two. Row 3 takes the two values it finds and
// keeps zero bytes for location and time.
TEST_F(CallerTableTest, FilesOfDifferentLengthsAreJoinedByPositionOnly) {
  files.add(padded31("ANN"), padded31("ONE"), "12/21/24", "1", "01:00");
  files.add(padded31("BEN"), padded31("TWO"), "12/21/24", "2", "02:00");
  files.names.push_back(quoted(padded31("CID")));
  files.calls.push_back("3\r\n");
  CallerTable table = load();
  EXPECT_EQ(table.rows[2].name, "CID" + std::string(23, ' '));
  EXPECT_EQ(table.rows[2].calls_today, "3 ");
  EXPECT_EQ(table.rows[2].location, kNulLocation);
  EXPECT_EQ(table.rows[2].last_call, kNulTime);
  EXPECT_TRUE(table.rows[2].new_today);  // its first-call text stayed empty
}

TEST_F(CallerTableTest, AMissingWorkFileIsARunError) {
  for (const char* missing : {"hgbwname.dat", "hgbwloca.dat", "hgbwcalf.dat", "hgbwcalt.dat", "hgbwcall.dat"}) {
    TempDir case_dir;
    files.write(case_dir);
    // The name is relative, so this removes the file from the directory just filled. The assertion
    // makes sure that it was there to remove.
    ASSERT_EQ(std::remove(missing), 0);
    EXPECT_THROW(load_caller_table(system_file_system(), "12/21/24"), RunError) << missing;
  }
}

}  // namespace
}  // namespace hgbell
