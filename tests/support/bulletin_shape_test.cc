// The bulletin inspector is the oracle of the writers' tests on generated
// listings, of the fuzzer and of the end-to-end tests, so it is shown here
// to accept the golden bulletins, and forms of them that other inputs give,
// and to catch each kind of damage done to them.
#include "support/bulletin_shape.h"

#include <gtest/gtest.h>

#include <numeric>
#include <stdexcept>
#include <string>
#include <vector>

#include "support/golden_board.h"

namespace hgbell::testing {
namespace {

const GoldenRun& kAlias = kGoldenRuns[0];
const GoldenRun& kRealName = kGoldenRuns[1];
const std::string kBoard = "Harrowgate Nights BBS";

std::string golden_mono(const GoldenRun& run) {
  return golden_file(std::string(run.name) + ".expected.bbs");
}
std::string golden_ansi(const GoldenRun& run) {
  return golden_file(std::string(run.name) + ".expected.ans");
}

/// `bytes` with the first `from` after `after` replaced; a `from` that is
/// not there is the test's own mistake.
std::string replaced(std::string bytes, const std::string& from, const std::string& to, std::size_t after = 0) {
  const std::size_t at = bytes.find(from, after);
  if (at == std::string::npos) throw std::logic_error("no \"" + from + "\" to replace");
  return bytes.replace(at, from.size(), to);
}

/// Where line number `number` (from 1) of `bytes` starts.
std::size_t line_start(const std::string& bytes, int number) {
  std::size_t start = 0;
  for (int n = 1; n < number; ++n) start = bytes.find("\r\n", start) + 2;
  return start;
}

/// Line number `number` of `bytes`, with its line end.
std::string line_of(const std::string& bytes, int number) {
  const std::size_t start = line_start(bytes, number);
  return bytes.substr(start, line_start(bytes, number + 1) - start);
}

std::string without_line(const std::string& bytes, int number) {
  return replaced(bytes, line_of(bytes, number), "", line_start(bytes, number));
}

std::vector<std::string> filled_rows(const OrderedListing& listing) {
  std::vector<std::string> rows;
  for (const std::string& row : listing) {
    if (!row.empty()) rows.push_back(row);
  }
  return rows;
}

TEST(BulletinShape, AcceptsTheGoldenBulletinsAndReadsTheirRowsAndCount) {
  for (const GoldenRun& run : kGoldenRuns) {
    SCOPED_TRACE(run.name);
    const Configuration config = golden_configuration(run);
    const std::vector<std::string> rows = filled_rows(golden_listing(run));
    const BulletinShape mono = inspect_bulletin(golden_mono(run), BulletinKind::kMono, kBoard, config.search_text);
    const BulletinShape ansi = inspect_bulletin(golden_ansi(run), BulletinKind::kAnsi, kBoard, config.search_text);
    ASSERT_TRUE(mono.ok()) << mono.problem;
    ASSERT_TRUE(ansi.ok()) << ansi.problem;
    for (const BulletinShape& shape : {mono, ansi}) {
      EXPECT_TRUE(shape.heading);
      EXPECT_EQ(shape.row_texts, rows);
      EXPECT_EQ(shape.rows, static_cast<int>(rows.size()));
      EXPECT_EQ(shape.lines, 11 + shape.rows);
      EXPECT_EQ(shape.count, run.different_callers);
    }
    std::vector<int> places(rows.size());
    std::iota(places.begin(), places.end(), 1);
    EXPECT_EQ(ansi.row_numbers, places);
    EXPECT_EQ(bulletin_pair_problem(mono, ansi), "");
  }
}

TEST(BulletinShape, AcceptsWhatOtherChoicesAndBoardNamesGive) {
  // Without the heading line: the bulletin of a search choice that names no field.
  const BulletinShape mono = inspect_bulletin(without_line(golden_mono(kAlias), 4), BulletinKind::kMono, kBoard, "x");
  const BulletinShape ansi = inspect_bulletin(without_line(golden_ansi(kAlias), 4), BulletinKind::kAnsi, kBoard, "");
  ASSERT_TRUE(mono.ok()) << mono.problem;
  ASSERT_TRUE(ansi.ok()) << ansi.problem;
  EXPECT_FALSE(mono.heading);
  EXPECT_EQ(mono.lines, 10 + mono.rows);
  EXPECT_EQ(bulletin_pair_problem(mono, ansi), "");

  // A CR LF in the board name stands in the title as two blanks.
  const std::string split_name = "Harrowgate\r\nNights BBS";
  EXPECT_TRUE(inspect_bulletin(replaced(golden_mono(kAlias), kBoard, "Harrowgate  Nights BBS"), BulletinKind::kMono,
                               split_name, "A")
                  .ok());
  EXPECT_TRUE(inspect_bulletin(replaced(golden_ansi(kAlias), kBoard, "Harrowgate  Nights BBS"), BulletinKind::kAnsi,
                               split_name, "A")
                  .ok());
}

TEST(BulletinShape, CatchesEachKindOfDamage) {
  const std::string mono = golden_mono(kAlias);
  const std::string ansi = golden_ansi(kAlias);
  const std::string box(76, '\xCD');
  const std::string row = line_of(mono, 6);
  std::string fifty_one_rows = mono;
  for (int i = 0; i < 39; ++i) fifty_one_rows = replaced(fifty_one_rows, row, row + row);
  struct Case {
    const char* what;
    BulletinKind kind;
    std::string bytes;
    std::string board = kBoard;
    std::string choice = "A";
  } cases[] = {
      {"a line end inside the title", BulletinKind::kMono, replaced(mono, kBoard, "Harrowgate\r\nNights BBS"),
       "Harrowgate\r\nNights BBS"},
      {"an end-of-file mark", BulletinKind::kMono,
       replaced(mono, "Rebel",
                "Re\x1a"
                "bel")},
      {"no line end after the pause", BulletinKind::kMono, mono.substr(0, mono.size() - 2)},
      {"bytes after the pause", BulletinKind::kMono, mono + "x"},
      {"no blank line before the pause", BulletinKind::kMono, replaced(mono, "\r\n \r\n@PAUSE@", "\r\n\r\n@PAUSE@")},
      {"a short box line", BulletinKind::kMono, replaced(mono, box, box.substr(1))},
      {"an upper heading moved", BulletinKind::kMono, replaced(mono, " CALLS  LAST", "CALLS  LAST ")},
      {"another product line", BulletinKind::kMono, replaced(mono, "HarrowgateBellwether", "HarrowgateBellwethr")},
      {"more than 50 rows", BulletinKind::kMono, fifty_one_rows},
      {"a row not to be listed", BulletinKind::kMono, replaced(mono, row, "   \r\n")},
      {"a row holding a line end", BulletinKind::kMono, replaced(mono, "Baltimore", "Balti\r\nmore")},
      {"a count not in number form", BulletinKind::kMono, replaced(mono, ": 12 ", ":12 ")},
      {"another counters line", BulletinKind::kMono, replaced(mono, "TOTAL CALLS", "TOTAL  CALLS")},
      {"another board name", BulletinKind::kMono, mono, "Harrowgate BBS"},
      {"the heading of the other choice", BulletinKind::kMono, mono, kBoard, "R"},
      {"a heading the choice does not ask for", BulletinKind::kMono, mono, kBoard, "x"},
      {"rows out of order (1 and 3, both in cyan)", BulletinKind::kAnsi,
       replaced(replaced(ansi, "\x1b[6H", "\x1b[8H"), "\x1b[8H", "\x1b[6H", ansi.find("\x1b[8H"))},
      {"an odd row in white", BulletinKind::kAnsi, replaced(ansi, "[0;36m", "[1;37m")},
      {"a row without its place", BulletinKind::kAnsi, replaced(ansi, "\x1b[7H", "")},
      {"a row placed below the frame", BulletinKind::kAnsi, replaced(ansi, "\x1b[17H", "\x1b[56H")},
      {"the title without its colour", BulletinKind::kAnsi, replaced(ansi, "\x1b[0;1;33m", "")},
      {"the count without its colour", BulletinKind::kAnsi, replaced(ansi, "\x1b[1;31m 12 ", " 12 ")},
      {"the pause without its colour", BulletinKind::kAnsi, replaced(ansi, "\x1b[1;37m@PAUSE@", "@PAUSE@")},
  };
  for (const Case& c : cases) {
    EXPECT_FALSE(inspect_bulletin(c.bytes, c.kind, c.board, c.choice).ok()) << c.what;
  }
}

TEST(BulletinShape, APairMustAgreeOnRowsAndCount) {
  const BulletinShape mono = inspect_bulletin(golden_mono(kAlias), BulletinKind::kMono, kBoard, "A");
  const BulletinShape real_names = inspect_bulletin(golden_ansi(kRealName), BulletinKind::kAnsi, kBoard, "R");
  const BulletinShape other_count =
      inspect_bulletin(replaced(golden_ansi(kAlias), "m 12 ", "m 13 "), BulletinKind::kAnsi, kBoard, "A");
  ASSERT_TRUE(mono.ok() && real_names.ok() && other_count.ok());
  EXPECT_NE(bulletin_pair_problem(mono, real_names), "");
  EXPECT_NE(bulletin_pair_problem(mono, other_count), "");
}

}  // namespace
}  // namespace hgbell::testing
