/*
 * Runs wrap_at_words over a table of texts and widths, with an indent of two for the lines after
 * the first, and compares the resulting lines.
 */
#include "console/word_wrap.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace hgbell {
namespace {

TEST(WordWrap, BreaksAtBlanksAndIndentsTheRest) {
  struct Case {
    const char* name;
    std::string text;
    std::size_t width;
    std::vector<std::string> lines;
  } cases[] = {
      {"fits", "one two", 7, {"one two"}},
      {"empty", "", 10, {""}},
      {"a break at the last blank that fits", "one two three", 9, {"one two", "  three"}},
      {"a word that ends at the edge stays whole", "abcdef gh", 6, {"abcdef", "  gh"}},
      {"blanks at a break are dropped", "one    two", 5, {"one", "  two"}},
      {"the DOS-path warning at 80 columns",
       "D:\\MWORK\\USERS.DAT is a DOS path: set HGBELL_DRIVE_D to the folder that the BBS sees as drive D:",
       80,
       {"D:\\MWORK\\USERS.DAT is a DOS path: set HGBELL_DRIVE_D to the folder that the BBS", "  sees as drive D:"}},
      {"a long path breaks after a separator",
       "at /srv/bbs/tribbs/display/x",
       16,
       {"at", "  /srv/bbs/", "  tribbs/", "  display/x"}},
      {"a word without a place to break is cut where the line is full",
       "abcdefghij",
       4,
       {"abcd", "  ef", "  gh", "  ij"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The indent counts towards the width: at width 4, "abcdefghij" gives four characters in the
    // first line and only two in each later one.
    const std::vector<std::string> lines = wrap_at_words(c.text, c.width, 2);
    EXPECT_EQ(lines, c.lines);
    // Tests the limit apart from the table, so an expected line written too long there fails as
    // well.
    for (const std::string& line : lines) EXPECT_LE(line.size(), c.width) << line;
  }
}

}  // namespace
}  // namespace hgbell
