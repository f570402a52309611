#include "bulletin/ansi_bulletin.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

#include "bulletin/bulletin_writing.h"
#include "support/temp_dir.h"

namespace hgbell {
namespace {

using testing::TempDir;

enum class Heading { kNone, kAlias, kRealName };

const std::string kEsc = "\x1b";

/// The whole ANSI bulletin, line by line, from its fixed texts; `rows` maps
/// a row number (from 1) to its text.
std::string ansi_file(const std::string& board, Heading heading, const std::map<int, std::string>& rows,
                      const std::string& count_form) {
  const std::string box(76, '\xCD');
  std::string file = kEsc + "[40m" + kEsc + "[2J" + kEsc + "[1C" + kEsc + "[0;1;33m" + board + kEsc +
                     "[1;37m - Who Called Recently on @SYSTEMDATE@.\r\n";
  file += kEsc + "[2H" + kEsc + "[1;35m" + box + "\r\n";
  file += kEsc + "[3H" + kEsc + "[1;32m" + std::string(63, ' ') + "CALLS  LAST\r\n";
  if (heading == Heading::kAlias) {
    file += kEsc + "[4H" + kEsc + "[1;32m" + std::string(5, ' ') + "CALLER'S ALIAS" + std::string(13, ' ') +
            "CALLER'S LOCATION" + std::string(10, ' ') + "NEW TODAY" + std::string(2, ' ') + "CALL\r\n";
  }
  if (heading == Heading::kRealName) {
    file += kEsc + "[4H" + kEsc + "[1;32m" + std::string(5, ' ') + "CALLER'S NAME" + std::string(14, ' ') +
            "CALLER'S LOCATION" + std::string(10, ' ') + "NEW TODAY" + std::string(2, ' ') + "CALL\r\n";
  }
  file += kEsc + "[5H" + kEsc + "[1;35m" + box + "\r\n";
  for (const auto& [k, text] : rows) {
    file += kEsc + "[" + std::to_string(k + 5) + "H " + kEsc + (k % 2 == 1 ? "[0;36m" : "[1;37m") + text + "\r\n";
  }
  file += kEsc + "[1;35m" + box + "\r\n";
  file += kEsc + "[0;32m" + std::string(10, ' ') + "DIFFERENT CALLERS TODAY:" + kEsc + "[1;31m" + count_form + kEsc +
          "[0;32m" + std::string(8, ' ') + "TOTAL CALLS TODAY: " + kEsc + "[1;31m@SYSTEMCALLSTODAY@\r\n";
  file += kEsc + "[1;35m" + box + "\r\n";
  file += kEsc + "[0;37m" + " HarrowgateBellwether  (v 2.3)" + std::string(23, ' ') + "\r\n";
  file += " \r\n";
  file += kEsc + "[1;37m@PAUSE@\r\n";
  return file;
}

Configuration board(std::string name, std::string search_choice) {
  Configuration config;
  config.board_name = std::move(name);
  config.ansi_path = "ansi.bbs";
  config.search_text = std::move(search_choice);
  config.parse_choices();
  return config;
}

OrderedListing callers(int count) {
  OrderedListing listing;
  for (int i = 0; i < count; ++i)
    listing[i] = " CALLER " + std::to_string(i + 1) + " TOWN Y    1   08:" + std::to_string(10 + i);
  return listing;
}

std::map<int, std::string> rows_of(const OrderedListing& listing, int count) {
  std::map<int, std::string> rows;
  for (int k = 1; k <= count; ++k) rows[k] = listing[k - 1];
  return rows;
}

TEST(AnsiBulletin, NoCallersWithoutHeadingIsTenLines) {
  TempDir dir;
  testing::write_ansi_file(system_file_system(), board("THE BOARD", ""), OrderedListing{}, 0);
  const std::string box(76, '\xCD');
  std::string expected =
      "\x1b[40m\x1b[2J\x1b[1C\x1b[0;1;33mTHE BOARD\x1b[1;37m - Who Called Recently on @SYSTEMDATE@.\r\n";
  expected += "\x1b[2H\x1b[1;35m" + box + "\r\n";
  expected += "\x1b[3H\x1b[1;32m                                                               CALLS  LAST\r\n";
  expected += "\x1b[5H\x1b[1;35m" + box + "\r\n";
  expected += "\x1b[1;35m" + box + "\r\n";
  expected +=
      "\x1b[0;32m          DIFFERENT CALLERS TODAY:\x1b[1;31m 0 \x1b[0;32m        TOTAL CALLS TODAY: "
      "\x1b[1;31m@SYSTEMCALLSTODAY@\r\n";
  expected += "\x1b[1;35m" + box + "\r\n";
  expected += "\x1b[0;37m HarrowgateBellwether  (v 2.3)                       \r\n";
  expected += " \r\n";
  expected += "\x1b[1;37m@PAUSE@\r\n";
  EXPECT_EQ(dir.read_file("ansi.bbs"), expected);
}

TEST(AnsiBulletin, PositionsAndColoursEachRowUnderTheChosenHeading) {
  struct Case {
    std::string choice;
    Heading heading;
  } headings[] = {{"A", Heading::kAlias}, {"a", Heading::kAlias}, {"R", Heading::kRealName}, {"r", Heading::kRealName},
                  {"x", Heading::kNone},  {"", Heading::kNone},   {"Real", Heading::kNone}};
  for (int count : {0, 1, 3, 50}) {
    for (const Case& c : headings) {
      TempDir dir;
      const OrderedListing listing = callers(count);
      testing::write_ansi_file(system_file_system(), board("HARROWGATE BBS", c.choice), listing, count);
      EXPECT_EQ(dir.read_file("ansi.bbs"),
                ansi_file("HARROWGATE BBS", c.heading, rows_of(listing, count), " " + std::to_string(count) + " "))
          << count << " callers, choice '" << c.choice << "'";
    }
  }
}

TEST(AnsiBulletin, RowsKeepTheirOwnScreenLines) {
  TempDir dir;
  const OrderedListing listing = callers(50);
  testing::write_ansi_file(system_file_system(), board("B", "R"), listing, 50);
  const std::string file = dir.read_file("ansi.bbs");
  EXPECT_NE(file.find("\r\n\x1b[6H \x1b[0;36m" + listing[0] + "\r\n"), std::string::npos);
  EXPECT_NE(file.find("\r\n\x1b[7H \x1b[1;37m" + listing[1] + "\r\n"), std::string::npos);
  EXPECT_NE(file.find("\r\n\x1b[9H \x1b[1;37m" + listing[3] + "\r\n"), std::string::npos);
  EXPECT_NE(file.find("\r\n\x1b[15H \x1b[1;37m" + listing[9] + "\r\n"), std::string::npos);
  EXPECT_NE(file.find("\r\n\x1b[55H \x1b[1;37m" + listing[49] + "\r\n\x1b[1;35m"), std::string::npos);

  // A row that is skipped moves no other row.
  TempDir gap_dir;
  OrderedListing gaps;
  gaps[0] = " FIRST";
  gaps[1] = "  ";
  gaps[2] = " THIRD";
  gaps[3] = "\x05X";
  gaps[4] = "   ";
  gaps[5] = "\307ESAR";
  testing::write_ansi_file(system_file_system(), board("B", "r"), gaps, 2);
  EXPECT_EQ(gap_dir.read_file("ansi.bbs"),
            ansi_file("B", Heading::kRealName, {{1, " FIRST"}, {3, " THIRD"}, {5, "   "}, {6, "\307ESAR"}}, " 2 "));
}

TEST(AnsiBulletin, BoardNamesAndCountsAreWrittenWhole) {
  struct Case {
    std::string board;
    std::int64_t count;
    std::string count_form;
  } cases[] = {
      {"", 0, " 0 "},
      {std::string(120, 'W') + "\xB0\xB1\xB2", 12, " 12 "},
      {"BIG", 123456789012LL, " 123456789012 "},
  };
  for (const Case& c : cases) {
    TempDir dir;
    testing::write_ansi_file(system_file_system(), board(c.board, "A"), OrderedListing{}, c.count);
    EXPECT_EQ(dir.read_file("ansi.bbs"), ansi_file(c.board, Heading::kAlias, {}, c.count_form)) << c.board;
  }
  TempDir dir;
  testing::write_ansi_file(system_file_system(), board("", "x"), OrderedListing{}, 0);
  const std::string first_line =
      "\x1b[40m\x1b[2J\x1b[1C\x1b[0;1;33m\x1b[1;37m - Who Called Recently on @SYSTEMDATE@.\r\n";
  EXPECT_EQ(dir.read_file("ansi.bbs").substr(0, first_line.size()), first_line);
}

TEST(AnsiBulletin, ReplacesALongerOldBulletinEntirely) {
  TempDir dir;
  dir.write_file("ansi.bbs", std::string(100000, 'o'));
  const OrderedListing listing = callers(3);
  testing::write_ansi_file(system_file_system(), board("B", "x"), listing, 3);
  const std::string file = dir.read_file("ansi.bbs");
  EXPECT_EQ(file, ansi_file("B", Heading::kNone, rows_of(listing, 3), " 3 "));
  EXPECT_EQ(file.find('\x1a'), std::string::npos);
  EXPECT_EQ(file.substr(file.size() - 9), "@PAUSE@\r\n");
}

}  // namespace
}  // namespace hgbell
