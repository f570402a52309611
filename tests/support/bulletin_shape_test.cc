// The bulletin inspector is the oracle of the fuzzer and of the end-to-end
// tests, so it is shown here to accept hand-made bulletins and to catch
// each kind of damage.
#include "support/bulletin_shape.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace hgbell::testing {
namespace {

// The box line is 76 bytes of 0xCD, the double horizontal line of code page 437, so these
// bulletins are raw bytes and not UTF-8.
const std::string kBox(76, '\xCD');
const std::string kRow1 = " JOHN SMITH                 DALLAS, TX                     Y     2  14:23";
const std::string kRow2 = " MARY JONES                 YORK                           N     1  09:05";

// Builds a plain bulletin of 11 lines plus the rows: five above them and six below, so two rows
// make 13. The column headings are fixed, so the result passes only with a search choice that
// calls for them. The count goes in as given, blanks included, which lets a test break its number
// form.
std::string mono(const std::string& board, const std::vector<std::string>& rows, const std::string& count) {
  std::string file = " " + board + " - Who Called Recently on @SYSTEMDATE@.\r\n" + kBox + "\r\n" +
                     "                                                               CALLS  LAST\r\n" +
                     "     CALLER'S NAME             CALLER'S LOCATION           NEW TODAY  CALL\r\n" + kBox + "\r\n";
  // The blank in front belongs to the file and not to the row: row_texts is expected to hold the
  // row without it.
  for (const std::string& row : rows) file += " " + row + "\r\n";
  file += kBox + "\r\n          DIFFERENT CALLERS TODAY:" + count +
          "        TOTAL CALLS TODAY: @SYSTEMCALLSTODAY@\r\n" + kBox +
          "\r\n HarrowgateBellwether  (v 2.3)                       \r\n \r\n@PAUSE@\r\n";
  return file;
}

// Builds a colour bulletin for a board named B, without the column-heading line, so it has 10
// lines plus the rows. Each row needs an entry in positions, its place in the listing counted from
// 1. The count is 2 whatever rows are passed.
std::string ansi(const std::vector<std::string>& rows, const std::vector<int>& positions) {
  std::string file = "\x1b[40m\x1b[2J\x1b[1C\x1b[0;1;33mB\x1b[1;37m - Who Called Recently on @SYSTEMDATE@.\r\n";
  file += "\x1b[2H\x1b[1;35m" + kBox + "\r\n";
  file += "\x1b[3H\x1b[1;32m                                                               CALLS  LAST\r\n";
  file += "\x1b[5H\x1b[1;35m" + kBox + "\r\n";
  for (std::size_t i = 0; i < rows.size(); ++i) {
    const int k = positions[i];
    // Screen row and colour both follow from the listing position, so a skipped row leaves a gap:
    // position 1 goes to screen row 6 and position 3 to row 8, both in cyan, while position 2
    // would go to row 7 in bright white.
    file += "\x1b[" + std::to_string(k + 5) + "H \x1b" + (k % 2 ? "[0;36m" : "[1;37m") + rows[i] + "\r\n";
  }
  file += "\x1b[1;35m" + kBox + "\r\n";
  file +=
      "\x1b[0;32m          DIFFERENT CALLERS TODAY:\x1b[1;31m 2 \x1b[0;32m        TOTAL CALLS TODAY: "
      "\x1b[1;31m@SYSTEMCALLSTODAY@\r\n";
  file += "\x1b[1;35m" + kBox + "\r\n\x1b[0;37m HarrowgateBellwether  (v 2.3)                       \r\n \r\n";
  file += "\x1b[1;37m@PAUSE@\r\n";
  return file;
}

TEST(BulletinShape, AcceptsHandMadeBulletinsAndReadsTheirRowsAndCount) {
  BulletinShape m =
      inspect_bulletin(mono("Harrowgate", {kRow1, kRow2}, " 12 "), BulletinKind::kMono, "Harrowgate", "R");
  ASSERT_TRUE(m.ok()) << m.problem;
  EXPECT_EQ(m.rows, 2);
  EXPECT_EQ(m.lines, 13);
  EXPECT_EQ(m.count, 12);
  EXPECT_EQ(m.row_texts, (std::vector<std::string>{kRow1, kRow2}));
  // A CR LF in the board name stands in the title as two blanks.
  EXPECT_TRUE(inspect_bulletin(mono("Harrow  gate", {}, " 0 "), BulletinKind::kMono, "Harrow\r\ngate", "R").ok());

  // No heading line for a search choice of x; rows 1 and 3 (row 2 skipped).
  BulletinShape a = inspect_bulletin(ansi({kRow1, kRow2}, {1, 3}), BulletinKind::kAnsi, "B", "x");
  ASSERT_TRUE(a.ok()) << a.problem;
  EXPECT_EQ(a.rows, 2);
  EXPECT_EQ(a.lines, 12);
}

TEST(BulletinShape, CatchesEachKindOfDamage) {
  // The base that most cases damage in one place. Byte 20, where the end-of-file mark goes in,
  // falls inside the word "Called" of the title.
  const std::string good = mono("Harrowgate", {kRow1}, " 1 ");
  std::vector<std::string> fifty_one(51, kRow1);
  struct Case {
    const char* what;
    std::string mono_bytes;
    std::string board;
  } cases[] = {
      {"a line end inside the title", mono("Harrow\r\ngate", {kRow1}, " 1 "), "Harrow\r\ngate"},
      {"an end-of-file mark", good.substr(0, 20) + "\x1a" + good.substr(20), "Harrowgate"},
      {"no line end after the pause", good.substr(0, good.size() - 2), "Harrowgate"},
      {"bytes after the pause", good + "x", "Harrowgate"},
      {"more than 50 rows", mono("Harrowgate", fifty_one, " 51 "), "Harrowgate"},
      {"a row not to be listed", mono("Harrowgate", {"  "}, " 1 "), "Harrowgate"},
      {"a row holding a line end", mono("Harrowgate", {kRow1.substr(0, 30) + "\r\n" + kRow1.substr(30)}, " 1 "),
       "Harrowgate"},
      {"a count not in number form", mono("Harrowgate", {kRow1}, "1 "), "Harrowgate"},
      {"another board name", good, "Harrowgate BBS"},
  };
  for (const Case& c : cases) {
    EXPECT_FALSE(inspect_bulletin(c.mono_bytes, BulletinKind::kMono, c.board, "R").ok()) << c.what;
  }
  EXPECT_FALSE(inspect_bulletin(good, BulletinKind::kMono, "Harrowgate", "A").ok()) << "the wrong heading";
  // The colours still match the positions, so only the order is wrong: screen row 7 is written
  // before row 6.
  EXPECT_FALSE(inspect_bulletin(ansi({kRow1, kRow2}, {2, 1}), BulletinKind::kAnsi, "B", "x").ok())
      << "rows out of order";
  std::string wrong_colour = ansi({kRow1}, {1});
  // Both colour codes are six characters long, so nothing but the colour of the row changes.
  wrong_colour.replace(wrong_colour.find("[0;36m"), 6, "[1;37m");
  EXPECT_FALSE(inspect_bulletin(wrong_colour, BulletinKind::kAnsi, "B", "x").ok()) << "an odd row in white";
}

TEST(BulletinShape, APairMustAgreeOnRowsAndCount) {
  BulletinShape m = inspect_bulletin(mono("B", {kRow1, kRow2}, " 2 "), BulletinKind::kMono, "B", "x");
  // mono() always writes the real-name heading; with "x" it is a problem.
  EXPECT_FALSE(m.ok());
  m = inspect_bulletin(mono("B", {kRow1, kRow2}, " 2 "), BulletinKind::kMono, "B", "r");
  BulletinShape a = inspect_bulletin(ansi({kRow1, kRow2}, {1, 2}), BulletinKind::kAnsi, "B", "x");
  ASSERT_TRUE(m.ok() && a.ok());
  EXPECT_EQ(bulletin_pair_problem(m, a), "");
  // The same two rows with the same count of 2, so their order alone makes the pair differ.
  a = inspect_bulletin(ansi({kRow2, kRow1}, {1, 2}), BulletinKind::kAnsi, "B", "x");
  EXPECT_NE(bulletin_pair_problem(m, a), "");
}

}  // namespace
}  // namespace hgbell::testing
