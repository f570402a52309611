/*
 * Checks the plain bulletin in two ways: its heading words by column in the raw lines, and its
 * choice of listing rows through the inspector.
 */
#include "bulletin/mono_bulletin.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "bulletin/bulletin_writing.h"
#include "support/temp_dir.h"

namespace hgbell {
namespace {

using testing::TempDir;

Configuration board(std::string search_choice) {
  Configuration config;
  config.board_name = "B";
  config.mono_path = "mono.bbs";
  config.search_text = std::move(search_choice);
  config.parse_choices();
  return config;
}

TEST(MonoBulletin, TheHeadingWordsStandInTheirColumns) {
  for (const char* choice : {"A", "R"}) {
    TempDir dir;
    testing::write_mono_file(system_file_system(), board(choice), OrderedListing{}, 0);
    const std::string file = dir.read_file("mono.bbs");
    std::vector<std::string> lines;
    // Text after the last line end is dropped: "ab\r\ncd" gives only "ab".
    for (std::size_t at = 0, end; (end = file.find("\r\n", at)) != std::string::npos; at = end + 2) {
      lines.push_back(file.substr(at, end - at));
    }
    ASSERT_GE(lines.size(), 4u);
    // Columns counted from 1.
    EXPECT_EQ(lines[2].find("CALLS") + 1, 64u);
    // A missing word gives npos, which wraps to 0 when 1 is added and so fails.
    EXPECT_EQ(lines[2].find("LAST") + 1, 71u);
    EXPECT_EQ(lines[3].find("CALLER'S LOCATION") + 1, 32u) << choice;
    EXPECT_EQ(lines[3].find("NEW TODAY") + 1, 60u) << choice;
    // Searched from the right, because CALLER'S holds CALL too. Columns 71 to 74 are then the end
    // of the line.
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
  // Byte 199 would be -57 as a signed char, sort below the blank and be skipped.
  listing[6] = "\307ESAR";  // above the blank as an unsigned byte
  listing[49] = " LAST";
  const testing::BulletinShape shape =
      testing::written_shape(testing::BulletinKind::kMono, dir, board("R"), listing, 3);
  ASSERT_TRUE(shape.ok()) << shape.problem;
  EXPECT_EQ(shape.row_texts, (std::vector<std::string>{" FIRST", "   ", "\307ESAR", " LAST"}));
  // Four rows are written but the count stays 3: it is the number passed in, not a tally.
  EXPECT_EQ(shape.count, 3);
}

}  // namespace
}  // namespace hgbell
