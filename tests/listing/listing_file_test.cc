/*
 * Checks write_listing_file, which writes the caller table to hgbwout.dat as lines of fixed
 * columns. Tests fill rows by hand, mostly with row_of(), pass them on with a Configuration, and
 * compare the whole file with the lines that line_of() spells out. A row is written when its name
 * sorts after two blanks and, if the sysop choice is exactly N or n, when its trimmed name is none
 * of the four configured ones. Each configuration sets its choice text first and calls
 * parse_choices() after that, before the listing is written.
 */
#include "listing/listing_file.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/run_error.h"
#include "support/faulty_file_system.h"
#include "support/temp_dir.h"

namespace hgbell {
namespace {

using testing::TempDir;

/// A filled caller row, its fixed fields given at their full widths.
CallerRow row_of(const std::string& name26) {
  // first_call stays unset, as the listing has no column for it. new_today false is what puts the
  // N into line_of().
  CallerRow row;
  row.name = name26;
  row.location = "DALLAS, TX" + std::string(21, ' ');
  row.new_today = false;
  row.calls_today = "2 ";
  row.last_call = "14:23   ";
  return row;
}

std::string pad26(const std::string& name) {
  // Names longer than 26 must not come here: the unsigned subtraction would wrap round and
  // std::string would throw.
  return name + std::string(26 - name.size(), ' ');
}

/// The listing line of a row made by row_of, written out column by column.
std::string line_of(const std::string& name26) {
  // The columns add up to 1 + 26 + 1 + 31 + 1 + 4 + 2 + 2 + 8 = 76, and CR LF makes 78 bytes.
  return " " + name26 + " " + "DALLAS, TX" + std::string(21, ' ') + "N" + "    " + "2 " + "  " + "14:23   " + "\r\n";
}

Configuration sysops(std::string choice) {
  Configuration config;
  config.sysop_name = "JOHN DOE";
  config.sysop_alias = "SPARKY";
  config.cosysop_name = "JANE ROE";
  config.cosysop_alias = "WIDGET";
  config.sysop_text = std::move(choice);
  // Has to follow the assignment of the text, since parsing earlier would see the text as it was
  // before.
  config.parse_choices();
  return config;
}

TEST(ListingFile, ALineIsTheFieldsAtFullWidthInSeventySixColumns) {
  TempDir dir;
  CallerTable table;
  // The braces follow the order of the row's fields: name, location, first call, calls, last call,
  // new today. The date 12/21/24 appears nowhere in the expected line.
  table.rows[0] = {
      pad26("MARY Q. PUBLIC"), "SPRINGFIELD, IL" + std::string(16, ' '), "12/21/24", "12", "09:05   ", true};
  table.rows[1] = {std::string(26, ' '), std::string(31, ' '), "01/02/03", "7 ", "23:59   ", false};
  write_listing_file(system_file_system(), table, sysops("Y"));
  const std::string first = std::string(" MARY Q. PUBLIC") + std::string(12, ' ') + " SPRINGFIELD, IL" +
                            std::string(16, ' ') + "Y    12  09:05   \r\n";
  const std::string second = " " + std::string(26, ' ') + " " + std::string(31, ' ') + "N    7   23:59   \r\n";
  ASSERT_EQ(first.size(), 78u);
  EXPECT_EQ(dir.read_file("hgbwout.dat"), first + second);
}

// The whole name is compared with two blanks, byte by byte as unsigned values. " ANNE" passes on
// its second byte, and 26 blanks pass by being longer. \307 is 199, which as a signed char would
// be negative and sort below the blank. Octal escapes end after three digits, whereas a hex one
// would swallow the E of ESAR.
TEST(ListingFile, OnlyRowsWhoseNameSortsAfterTwoBlanksAreWritten) {
  struct Case {
    std::string name26;
    bool written;
  } cases[] = {
      {pad26("ANNE"), true},
      {std::string(26, '\0'), false},  // a row nothing was loaded into
      {pad26("\001CONTROL"), false},   // a control character first
      {pad26("\x1f"), false},
      {pad26(" ANNE"), true},        // a blank, then something above it
      {pad26(" \x01"), false},       // a blank, then a control character
      {std::string(26, ' '), true},  // all blanks: longer than two blanks
      {pad26("\307ESAR"), true},     // code page 437 letters count as above the blank
      {pad26("!"), true},
  };
  // None of these names is a configured one, so the choice must make no difference to the result.
  for (const char* choice : {"Y", "N"}) {
    TempDir dir;
    CallerTable table;
    std::string expected;
    for (std::size_t i = 0; i < std::size(cases); ++i) {
      table.rows[i] = row_of(cases[i].name26);
      if (cases[i].written) expected += line_of(cases[i].name26);
    }
    write_listing_file(system_file_system(), table, sysops(choice));
    EXPECT_EQ(dir.read_file("hgbwout.dat"), expected) << "choice " << choice;
  }
}

TEST(ListingFile, TheSysopChoiceFiltersOnlyForExactlyNOrLowerN) {
  struct Case {
    std::string choice;
    bool filtered;
  } cases[] = {{"N", true},    {"n", true}, {"Y", false},  {"y", false},  {"no", false}, {"No", false},
               {"yes", false}, {"", false}, {" N", false}, {"N ", false}, {"x", false}};
  // VISITOR is the only name sysops() does not configure, so it alone is left when the filter is
  // on.
  const std::vector<std::string> names = {pad26("JOHN DOE"), pad26("VISITOR"), pad26("JANE ROE"), pad26("SPARKY"),
                                          pad26("WIDGET")};
  for (const Case& c : cases) {
    TempDir dir;
    CallerTable table;
    for (std::size_t i = 0; i < names.size(); ++i) table.rows[i] = row_of(names[i]);
    write_listing_file(system_file_system(), table, sysops(c.choice));
    std::string expected;
    if (c.filtered) {
      expected = line_of(pad26("VISITOR"));
    } else {
      for (const std::string& name : names) expected += line_of(name);
    }
    EXPECT_EQ(dir.read_file("hgbwout.dat"), expected) << "choice '" << c.choice << "'";
  }
}

// A configured name longer than 26 is cut first and then loses its trailing blanks: 23 letters,
// three blanks and XYZ become the 23 letters, which match. A shorter one is taken as it stands, so
// "JOHN DOE " with its blank cannot equal a trimmed row name.
TEST(ListingFile, TheFilterComparesTheTrimmedNameExactly) {
  struct Case {
    const char* what;
    std::string name26;
    std::string configured;  // as SysOp real name, line 2
    bool written;
  } cases[] = {
      {"same name", pad26("JOHN DOE"), "JOHN DOE", false},
      {"other case", pad26("John Doe"), "JOHN DOE", true},
      {"leading blank in the row", pad26(" JOHN DOE"), "JOHN DOE", true},
      {"trailing blank configured", pad26("JOHN DOE"), "JOHN DOE ", true},
      {"leading blank configured", pad26("JOHN DOE"), " JOHN DOE", true},
      {"26 characters", "ABCDEFGHIJKLMNOPQRSTUVWXYZ", "ABCDEFGHIJKLMNOPQRSTUVWXYZ", false},
      {"long name cut as the table cuts it", "ABCDEFGHIJKLMNOPQRSTUVWXYZ", "ABCDEFGHIJKLMNOPQRSTUVWXYZ01234", false},
      {"long name whose cut ends in blanks", pad26("ABCDEFGHIJKLMNOPQRSTUVW"), "ABCDEFGHIJKLMNOPQRSTUVW   XYZ", false},
      {"long name differing after 26", "ABCDEFGHIJKLMNOPQRSTUVWXY9", "ABCDEFGHIJKLMNOPQRSTUVWXYZ01234", true},
      {"empty configured, blank row", std::string(26, ' '), "", false},
      {"empty configured, named row", pad26("JOHN DOE"), "", true},
  };
  for (const Case& c : cases) {
    TempDir dir;
    Configuration config;
    config.sysop_name = c.configured;
    // The other three names match no case, which leaves the decision to sysop_name alone.
    config.sysop_alias = config.cosysop_name = config.cosysop_alias = "NOBODY AT ALL";
    config.sysop_text = "N";
    config.parse_choices();
    CallerTable table;
    table.rows[0] = row_of(c.name26);
    write_listing_file(system_file_system(), table, config);
    EXPECT_EQ(dir.read_file("hgbwout.dat"), c.written ? line_of(c.name26) : "") << c.what;
  }
}

TEST(ListingFile, EachOfTheFourConfiguredNamesLeavesItsRowOut) {
  for (int line = 2; line <= 5; ++line) {
    TempDir dir;
    Configuration config;
    config.sysop_name = config.sysop_alias = config.cosysop_name = config.cosysop_alias = "NOBODY";
    *config.line(line) = "THE SYSOP";
    config.sysop_text = "n";
    config.parse_choices();
    CallerTable table;
    table.rows[0] = row_of(pad26("FIRST"));
    table.rows[1] = row_of(pad26("THE SYSOP"));
    table.rows[2] = row_of(pad26("THIRD"));
    write_listing_file(system_file_system(), table, config);
    EXPECT_EQ(dir.read_file("hgbwout.dat"), line_of(pad26("FIRST")) + line_of(pad26("THIRD"))) << "line " << line;
  }
}

TEST(ListingFile, FiftyRowsGiveFiftyLinesInTableOrder) {
  TempDir dir;
  CallerTable table;
  std::string expected;
  for (int i = 0; i < 50; ++i) {
    // The names run from CALLER 100 down to CALLER 51, an order that sorting by name in either
    // direction would change.
    std::string name = pad26("CALLER " + std::to_string(100 - i));
    table.rows[i] = row_of(name);
    expected += line_of(name);
  }
  write_listing_file(system_file_system(), table, sysops("Y"));
  EXPECT_EQ(dir.read_file("hgbwout.dat"), expected);
}

// The rows of a new table hold zero bytes, which sort below the blank, so none is written. The
// file must exist all the same, because order_listing() treats its absence as an error.
TEST(ListingFile, NoRowLeavesAnEmptyFile) {
  TempDir dir;
  write_listing_file(system_file_system(), CallerTable{}, sysops("Y"));
  EXPECT_TRUE(dir.exists("hgbwout.dat"));
  EXPECT_EQ(dir.read_file("hgbwout.dat"), "");
}

TEST(ListingFile, AFileThatCannotBeWrittenIsARunError) {
  TempDir dir;
  CallerTable table;
  table.rows[0] = row_of(pad26("ANNE"));
  // Opening and writing fail separately, so a full disk after a successful open must be reported
  // too.
  testing::FaultyFileSystem cannot_open;
  cannot_open.fail_opens("hgbwout.dat");
  EXPECT_THROW(write_listing_file(cannot_open, table, sysops("Y")), RunError);
  testing::FaultyFileSystem disk_full;
  disk_full.fail_writes("hgbwout.dat");
  EXPECT_THROW(write_listing_file(disk_full, table, sysops("Y")), RunError);
}

}  // namespace
}  // namespace hgbell
