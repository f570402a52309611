#include "bulletin/mono_bulletin.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "bulletin/bulletin_writing.h"
#include "support/temp_dir.h"

namespace hgbell {
namespace {

using testing::TempDir;

enum class Heading { kNone, kAlias, kRealName };

/// The whole MONO bulletin, line by line, from its fixed texts.
std::string mono_file(const std::string& board, Heading heading, const std::vector<std::string>& written_rows,
                      const std::string& count_form) {
  const std::string box = std::string(76, '\xCD') + "\r\n";
  std::string file = " " + board + " - Who Called Recently on @SYSTEMDATE@.\r\n";
  file += box;
  file += std::string(63, ' ') + "CALLS  LAST\r\n";
  if (heading == Heading::kAlias) {
    file += std::string(5, ' ') + "CALLER'S ALIAS" + std::string(12, ' ') + "CALLER'S LOCATION" + std::string(11, ' ') +
            "NEW TODAY" + std::string(2, ' ') + "CALL\r\n";
  }
  if (heading == Heading::kRealName) {
    file += std::string(5, ' ') + "CALLER'S NAME" + std::string(13, ' ') + "CALLER'S LOCATION" + std::string(11, ' ') +
            "NEW TODAY" + std::string(2, ' ') + "CALL\r\n";
  }
  file += box;
  for (const std::string& row : written_rows) file += " " + row + "\r\n";
  file += box;
  file += std::string(10, ' ') + "DIFFERENT CALLERS TODAY:" + count_form + std::string(8, ' ') +
          "TOTAL CALLS TODAY: @SYSTEMCALLSTODAY@\r\n";
  file += box;
  file += " HarrowgateBellwether  (v 2.3)" + std::string(23, ' ') + "\r\n";
  file += " \r\n";
  file += "@PAUSE@\r\n";
  return file;
}

Configuration board(std::string name, std::string search_choice) {
  Configuration config;
  config.board_name = std::move(name);
  config.mono_path = "mono.bbs";
  config.search_text = std::move(search_choice);
  config.parse_choices();
  return config;
}

/// The first `count` rows filled with ordered listing lines, the rest empty.
OrderedListing callers(int count) {
  OrderedListing listing;
  for (int i = 0; i < count; ++i) {
    listing[i] = " CALLER " + std::to_string(i + 1) + std::string(i < 9 ? 18 : 17, ' ') + " TOWN" +
                 std::string(27, ' ') + "Y    1   23:" + std::to_string(10 + i % 50);
  }
  return listing;
}

std::vector<std::string> rows_of(const OrderedListing& listing, int count) {
  return std::vector<std::string>(listing.begin(), listing.begin() + count);
}

TEST(MonoBulletin, NoCallersWithoutHeadingIsTenLines) {
  TempDir dir;
  testing::write_mono_file(system_file_system(), board("THE BOARD", "x"), OrderedListing{}, 0);
  const std::string box(76, '\xCD');
  const std::string expected =
      " THE BOARD - Who Called Recently on @SYSTEMDATE@.\r\n" + box + "\r\n" +
      "                                                               CALLS  LAST\r\n" + box + "\r\n" + box + "\r\n" +
      "          DIFFERENT CALLERS TODAY: 0         TOTAL CALLS TODAY: @SYSTEMCALLSTODAY@\r\n" + box + "\r\n" +
      " HarrowgateBellwether  (v 2.3)                       \r\n" + " \r\n" + "@PAUSE@\r\n";
  EXPECT_EQ(dir.read_file("mono.bbs"), expected);
}

TEST(MonoBulletin, WritesEachFilledRowUnderTheChosenHeading) {
  struct Case {
    std::string choice;
    Heading heading;
  } headings[] = {{"A", Heading::kAlias}, {"a", Heading::kAlias}, {"R", Heading::kRealName}, {"r", Heading::kRealName},
                  {"x", Heading::kNone},  {"", Heading::kNone},   {"Alias", Heading::kNone}, {"A ", Heading::kNone}};
  for (int count : {0, 1, 3, 50}) {
    for (const Case& c : headings) {
      TempDir dir;
      const OrderedListing listing = callers(count);
      testing::write_mono_file(system_file_system(), board("HARROWGATE BBS", c.choice), listing, count);
      EXPECT_EQ(dir.read_file("mono.bbs"),
                mono_file("HARROWGATE BBS", c.heading, rows_of(listing, count), " " + std::to_string(count) + " "))
          << count << " callers, choice '" << c.choice << "'";
    }
  }
}

TEST(MonoBulletin, TheHeadingWordsStandInTheirColumns) {
  for (const char* choice : {"A", "R"}) {
    TempDir dir;
    testing::write_mono_file(system_file_system(), board("B", choice), OrderedListing{}, 0);
    const std::string file = dir.read_file("mono.bbs");
    std::vector<std::string> lines;
    for (std::size_t at = 0, end; (end = file.find("\r\n", at)) != std::string::npos; at = end + 2) {
      lines.push_back(file.substr(at, end - at));
    }
    ASSERT_GE(lines.size(), 4u);
    // Columns counted from 1.
    EXPECT_EQ(lines[2].find("CALLS") + 1, 64u);
    EXPECT_EQ(lines[2].find("LAST") + 1, 71u);
    EXPECT_EQ(lines[3].find("CALLER'S LOCATION") + 1, 32u) << choice;
    EXPECT_EQ(lines[3].find("NEW TODAY") + 1, 60u) << choice;
    EXPECT_EQ(lines[3].rfind("CALL") + 1, 71u) << choice;
    EXPECT_EQ(lines[3].size(), 74u) << choice;
  }
}

TEST(MonoBulletin, OnlyRowsAfterTwoBlanksAreWrittenWhereverTheyStand) {
  TempDir dir;
  OrderedListing listing;
  listing[0] = " FIRST";
  listing[1] = "  ";   // two blanks: skipped
  listing[2] = "   ";  // three blanks: written as four
  listing[3] = " ";
  listing[4] = "\x01X";  // a control character first
  listing[5] = " \x02";
  listing[6] = "\307ESAR";  // above the blank as an unsigned byte
  listing[49] = " LAST";
  testing::write_mono_file(system_file_system(), board("B", "R"), listing, 3);
  EXPECT_EQ(dir.read_file("mono.bbs"),
            mono_file("B", Heading::kRealName, {" FIRST", "   ", "\307ESAR", " LAST"}, " 3 "));
}

TEST(MonoBulletin, BoardNamesAndCountsAreWrittenWhole) {
  struct Case {
    std::string board;
    std::int64_t count;
    std::string count_form;
  } cases[] = {
      {"", 0, " 0 "},
      {std::string(120, 'W') + "\xB0\xB1\xB2", 12, " 12 "},  // longer than a screen line, bytes unchanged
      {"A, \"QUOTED\" BOARD", 7, " 7 "},
      {"BIG", 123456789012LL, " 123456789012 "},
  };
  for (const Case& c : cases) {
    TempDir dir;
    testing::write_mono_file(system_file_system(), board(c.board, "a"), OrderedListing{}, c.count);
    EXPECT_EQ(dir.read_file("mono.bbs"), mono_file(c.board, Heading::kAlias, {}, c.count_form)) << c.board;
  }
  TempDir dir;
  testing::write_mono_file(system_file_system(), board("", "x"), OrderedListing{}, 0);
  const std::string first_line = "  - Who Called Recently on @SYSTEMDATE@.\r\n";
  EXPECT_EQ(dir.read_file("mono.bbs").substr(0, first_line.size()), first_line);
}

TEST(MonoBulletin, ReplacesALongerOldBulletinEntirely) {
  TempDir dir;
  dir.write_file("mono.bbs", std::string(100000, 'o'));
  const OrderedListing listing = callers(1);
  testing::write_mono_file(system_file_system(), board("B", "x"), listing, 1);
  const std::string file = dir.read_file("mono.bbs");
  EXPECT_EQ(file, mono_file("B", Heading::kNone, rows_of(listing, 1), " 1 "));
  EXPECT_EQ(file.find('\x1a'), std::string::npos);
}

}  // namespace
}  // namespace hgbell
