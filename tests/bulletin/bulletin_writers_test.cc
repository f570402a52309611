// What both bulletin writers do alike: the golden bulletins from the golden
// listings, and the inspector's view of what they write for made-up ones.
#include <gtest/gtest.h>

#include <numeric>
#include <string>
#include <vector>

#include "bulletin/bulletin_writing.h"
#include "support/golden_board.h"
#include "support/temp_dir.h"

namespace hgbell {
namespace {

using testing::BulletinKind;
using testing::BulletinShape;
using testing::TempDir;
using testing::written_shape;

constexpr BulletinKind kKinds[] = {BulletinKind::kMono, BulletinKind::kAnsi};

const char* name_of(BulletinKind kind) {
  return kind == BulletinKind::kMono ? "MONO" : "ANSI";
}

// Both paths are set so that either kind can be written from it; parse_choices comes last, once
// search_text is in place.
Configuration board(std::string name, std::string search_choice) {
  Configuration config;
  config.board_name = std::move(name);
  config.mono_path = "mono.bbs";
  config.ansi_path = "ansi.ans";
  config.search_text = std::move(search_choice);
  config.parse_choices();
  return config;
}

/// The first `count` rows filled with ordered listing lines, the rest empty.
OrderedListing callers(int count) {
  // Every row is 73 characters: 8 + 1 + 18 or 8 + 2 + 17 make 27 before the town, for one-digit
  // and two-digit numbers alike. The minutes are 10 + i % 50, so they run from 10 to 59 and keep
  // two digits.
  OrderedListing listing;
  for (int i = 0; i < count; ++i) {
    listing[i] = " CALLER " + std::to_string(i + 1) + std::string(i < 9 ? 18 : 17, ' ') + " TOWN" +
                 std::string(27, ' ') + "Y    1   23:" + std::to_string(10 + i % 50);
  }
  return listing;
}

// The count is not checked against the listing's length, so a caller must keep within it.
std::vector<std::string> rows_of(const OrderedListing& listing, int count) {
  return std::vector<std::string>(listing.begin(), listing.begin() + count);
}

// Compares whole files byte for byte, where the other tests here see only what the inspector takes
// apart. The number of different callers is handed over beside the listing, since the writers do
// not work it out from the rows.
TEST(BulletinWriters, TheGoldenRunsListingsGiveTheirGoldenBulletins) {
  for (const testing::GoldenRun& run : testing::kGoldenRuns) {
    const Configuration config = testing::golden_configuration(run);
    const OrderedListing listing = testing::golden_listing(run);
    TempDir dir;
    testing::write_mono_file(system_file_system(), config, listing, run.different_callers);
    testing::write_ansi_file(system_file_system(), config, listing, run.different_callers);
    EXPECT_EQ(dir.read_file(config.mono_path), testing::golden_file(std::string(run.name) + ".expected.bbs"))
        << run.name;
    EXPECT_EQ(dir.read_file(config.ansi_path), testing::golden_file(std::string(run.name) + ".expected.ans"))
        << run.name;
  }
}

// Only the single letters A and R, in either case, give a heading line; a longer word or a
// trailing blank, as in "A ", gives none. Two kinds, four counts and nine choices make 72
// bulletins, each in a fresh folder.
TEST(BulletinWriters, WriteEachFilledRowInItsPlaceUnderTheChosenHeading) {
  struct Case {
    std::string choice;
    bool heading;
  } headings[] = {{"A", true}, {"a", true},      {"R", true},   {"r", true},    {"x", false},
                  {"", false}, {"Alias", false}, {"A ", false}, {"Real", false}};
  for (BulletinKind kind : kKinds) {
    for (int count : {0, 1, 3, 50}) {
      for (const Case& c : headings) {
        SCOPED_TRACE(std::string(name_of(kind)) + ", " + std::to_string(count) + " callers, choice '" + c.choice + "'");
        TempDir dir;
        const OrderedListing listing = callers(count);
        const BulletinShape shape = written_shape(kind, dir, board("HARROWGATE BBS", c.choice), listing, count);
        // Stops the test here, since the fields of a bulletin that could not be taken apart would
        // only add misleading failures.
        ASSERT_TRUE(shape.ok()) << shape.problem;
        EXPECT_EQ(shape.heading, c.heading);
        // Ten lines are there in any case: 3 callers make 14 lines with a heading and 13 without.
        EXPECT_EQ(shape.lines, 10 + (c.heading ? 1 : 0) + count);
        EXPECT_EQ(shape.row_texts, rows_of(listing, count));
        EXPECT_EQ(shape.count, count);
        if (kind == BulletinKind::kAnsi) {
          // The listing is filled without gaps, so 3 callers must stand at 1, 2 and 3.
          std::vector<int> places(count);
          std::iota(places.begin(), places.end(), 1);
          EXPECT_EQ(shape.row_numbers, places);
        }
      }
    }
  }
}

TEST(BulletinWriters, BoardNamesAndCountsAreWrittenWhole) {
  struct Case {
    std::string board;
    // 64 bits wide, as the last case is past the 4294967295 that 32 bits can hold and would come
    // back changed if narrowed on the way.
    std::int64_t count;
  } cases[] = {
      {"", 0},
      {std::string(120, 'W') + "\xB0\xB1\xB2", 12},  // longer than a screen line, bytes unchanged
      {"A, \"QUOTED\" BOARD", 7},
      {"BIG", 123456789012LL},
  };
  for (BulletinKind kind : kKinds) {
    for (const Case& c : cases) {
      TempDir dir;
      // The listing is empty whatever the count, so the count read back can only be the one passed
      // in. The board name is checked inside the inspector, which gets it from the same
      // configuration.
      const BulletinShape shape = written_shape(kind, dir, board(c.board, "a"), OrderedListing{}, c.count);
      EXPECT_TRUE(shape.ok()) << name_of(kind) << ", " << c.board << ": " << shape.problem;
      EXPECT_EQ(shape.count, c.count) << name_of(kind) << ", " << c.board;
    }
  }
}

TEST(BulletinWriters, ReplaceALongerOldBulletinEntirely) {
  for (BulletinKind kind : kKinds) {
    TempDir dir;
    // Both files are filled though each pass writes one, which saves a branch on the kind. Writing
    // over the old bytes without cutting the file would leave a tail of o's after the bulletin.
    dir.write_file("mono.bbs", std::string(100000, 'o'));
    dir.write_file("ansi.ans", std::string(100000, 'o'));
    const OrderedListing listing = callers(3);
    const BulletinShape shape = written_shape(kind, dir, board("B", "x"), listing, 3);
    EXPECT_TRUE(shape.ok()) << name_of(kind) << ": " << shape.problem;
    EXPECT_EQ(shape.row_texts, rows_of(listing, 3)) << name_of(kind);
  }
}

}  // namespace
}  // namespace hgbell
