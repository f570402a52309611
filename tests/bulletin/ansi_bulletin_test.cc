/*
 * Writes an ANSI bulletin from a listing with gaps and has the inspector confirm that the rows
 * left stay at their own screen places.
 */
#include "bulletin/ansi_bulletin.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "bulletin/bulletin_writing.h"
#include "support/temp_dir.h"

namespace hgbell {
namespace {

TEST(AnsiBulletin, ASkippedRowMovesNoOtherRow) {
  testing::TempDir dir;
  Configuration config;
  config.board_name = "B";
  config.ansi_path = "ansi.bbs";
  config.search_text = "r";
  config.parse_choices();
  OrderedListing gaps;
  gaps[0] = " FIRST";
  gaps[1] = "  ";
  gaps[2] = " THIRD";
  gaps[3] = "\x05X";
  gaps[4] = "   ";
  gaps[5] = "\307ESAR";
  const testing::BulletinShape shape = testing::written_shape(testing::BulletinKind::kAnsi, dir, config, gaps, 2);
  ASSERT_TRUE(shape.ok()) << shape.problem;
  EXPECT_EQ(shape.row_texts, (std::vector<std::string>{" FIRST", " THIRD", "   ", "\307ESAR"}));
  // Each number is the index plus one: indexes 1 and 3 are skipped, so 2 and 4 are absent and no
  // row closes up.
  EXPECT_EQ(shape.row_numbers, (std::vector<int>{1, 3, 5, 6}));
}

}  // namespace
}  // namespace hgbell
