/*
 * Draws the screens of a run on a ScreenModel and reads back what stands there: text by row,
 * column and length, the colour attribute of single cells, and the pauses asked for. Rows and
 * columns count from 1, and a row is 80 columns wide. The tests check the cells around a text as
 * well as the text itself, so a line that shifts or runs over fails too. Most tests make one call
 * on a fresh screen; the completion line is drawn after the search message, because it has to
 * cover it.
 */
#include "app/run_screen.h"

#include <gtest/gtest.h>

#include "base/run_error.h"
#include "support/screen_model.h"

namespace hgbell {
namespace {

TEST(Banner, ThreeLinesAtRowsOneThreeFiveInTheirColours) {
  ScreenModel screen;
  RunScreen(screen).show_banner();
  // The product line, centred on row 1 in yellow.
  EXPECT_EQ(screen.text_at(1, 26, 29), "HarrowgateBellwether  (v 2.3)");
  // The title has 29 characters, so (80 - 29) / 2 = 25 blank columns stand before it and it starts
  // in column 26.
  EXPECT_EQ(screen.text_at(1, 1, 25), std::string(25, ' '));
  EXPECT_EQ(screen.attribute_at(1, 26), colour_attribute(14, 0));
  // For the lines on rows 3 and 5 only the first column, the blank last column and the colour are
  // fixed here, so their wording can change as long as they still start in columns 21 and 16.
  EXPECT_NE(screen.text_at(3, 21, 1), " ");
  EXPECT_EQ(screen.text_at(3, 1, 20), std::string(20, ' '));
  EXPECT_EQ(screen.attribute_at(3, 21), colour_attribute(15, 0));
  EXPECT_NE(screen.text_at(5, 16, 1), " ");
  EXPECT_EQ(screen.attribute_at(5, 16), colour_attribute(10, 0));
  // Row 11 has to stay empty here because the search message is drawn there later.
  for (int row : {2, 4, 6, 11}) EXPECT_EQ(screen.row_text(row), std::string(80, ' ')) << row;
  // Every banner line fits its row.
  EXPECT_EQ(screen.text_at(3, 80, 1), " ");
  EXPECT_EQ(screen.text_at(5, 80, 1), " ");
}

// The choice counts in either case, but the whole string must be that one letter: a blank before
// or after it, or a longer word, leaves the screen untouched.
TEST(SearchMode, BlinkingMessageOnlyForTheFourLetters) {
  struct Case {
    const char* choice;
    const char* message;
  } cases[] = {
      {"R", "Searching for Recent Callers' REAL name."},
      {"r", "Searching for Recent Callers' REAL name."},
      {"A", "Searching for Recent Callers' ALIAS name."},
      {"a", "Searching for Recent Callers' ALIAS name."},
      {"x", nullptr},
      {"", nullptr},
      {"R ", nullptr},
      {"Real", nullptr},
      {" a", nullptr},
  };
  for (const Case& c : cases) {
    ScreenModel screen;
    RunScreen(screen).show_search_mode(parse_search_choice(c.choice));
    if (c.message == nullptr) {
      EXPECT_TRUE(screen.blank()) << c.choice;
      // This has to come before the string is built below, since a std::string must not be made
      // from a null pointer.
      continue;
    }
    std::string message = c.message;
    EXPECT_EQ(screen.text_at(11, 23, message.size()), message) << c.choice;
    EXPECT_EQ(screen.text_at(11, 1, 22), std::string(22, ' '));
    // The cell right after the text must be blank: the REAL message has 40 characters and ends in
    // column 62, so column 63 is looked at.
    EXPECT_EQ(screen.text_at(11, 23 + static_cast<int>(message.size()), 1), " ");
    // 0x8C is the blink bit 0x80 plus colour 12 on background 0.
    EXPECT_EQ(screen.attribute_at(11, 23), 0x8C) << "blinking light red on black";
    EXPECT_EQ(screen.attribute_at(11, 22 + static_cast<int>(message.size())), 0x8C);
  }
}

TEST(SearchComplete, TheCompletionLineCoversTheSearchMessage) {
  ScreenModel screen;
  RunScreen run_screen(screen);
  run_screen.show_search_mode(SearchChoice::kAlias);
  // The order matters: the longest search message, the ALIAS one, has 41 characters and fills
  // columns 23 to 63. The completion line is padded with blanks to 42, up to column 64, so nothing
  // of the message is left.
  run_screen.show_search_complete();
  EXPECT_EQ(screen.text_at(11, 23, 42), "  Search for Recent Callers complete.     ");
  // The padding is checked as well as the words, since a blank cell that kept the old attribute
  // would still carry the blink bit.
  for (int column = 23; column < 23 + 42; ++column) {
    EXPECT_EQ(screen.attribute_at(11, column), colour_attribute(9, 0)) << "column " << column;
  }
  EXPECT_EQ(screen.text_at(11, 1, 22), std::string(22, ' '));
  EXPECT_EQ(screen.text_at(11, 65, 16), std::string(16, ' '));
}

TEST(Counters, BothNumbersAfterTheirLabelsAtRowsThirteenAndFourteen) {
  ScreenModel screen;
  RunScreen(screen).show_counts(1234, 7);
  // The label with its blank takes 25 columns, so the number starts in column 29 + 25 = 54. The
  // length 30 is 25 plus four digits plus one cell that must be blank.
  EXPECT_EQ(screen.text_at(13, 29, 30), "Different Callers Today: 1234 ");
  // Two leading blanks bring this label to 25 columns as well, which puts both numbers in column
  // 54.
  EXPECT_EQ(screen.text_at(14, 29, 27), "  New Callers For Today: 7 ");
  EXPECT_EQ(screen.attribute_at(13, 29), colour_attribute(3, 0));
  EXPECT_EQ(screen.attribute_at(13, 54), colour_attribute(15, 0));
  EXPECT_EQ(screen.attribute_at(14, 54), colour_attribute(15, 0));
  EXPECT_EQ(screen.text_at(13, 1, 28), std::string(28, ' '));
}

TEST(BulletinAnnouncement, BothBulletinsOnTheirRows) {
  ScreenModel screen;
  RunScreen(screen).announce_bulletins();
  EXPECT_EQ(screen.text_at(17, 32, 21), "Creating MONO screen.");
  EXPECT_EQ(screen.text_at(18, 32, 21), "Creating ANSI screen.");
  for (int column = 32; column < 53; ++column) {
    EXPECT_EQ(screen.attribute_at(17, column), colour_attribute(7, 0)) << column;
    EXPECT_EQ(screen.attribute_at(18, column), colour_attribute(9, 0)) << column;
  }
  EXPECT_EQ(screen.text_at(17, 1, 31), std::string(31, ' '));
  EXPECT_EQ(screen.text_at(18, 53, 28), std::string(28, ' '));
}

TEST(ErrorScreen, TheCauseStandsOnALineOfItsOwnBelow) {
  ScreenModel screen;
  show_error_screen(screen, RunError("cannot open hgbell.cfg", "No such file or directory"));
  const std::string cause = "cannot open hgbell.cfg: No such file or directory";
  // The same centring as the code under test must give: the cause has 49 characters, (80 - 49) / 2
  // rounds down to 15, and the text starts in column 16. The subtraction is unsigned, so this
  // holds only for a cause of at most 80 characters.
  const int column = static_cast<int>((80 - cause.size()) / 2 + 1);
  EXPECT_EQ(screen.text_at(15, column, cause.size()), cause);
  EXPECT_EQ(screen.attribute_at(15, column), colour_attribute(7, 0));
  EXPECT_EQ(screen.row_text(14), std::string(80, ' '));
}

TEST(RunHeader, TheLocalDateAndTimeOfTheRun) {
  std::tm local{};
  // std::tm counts years from 1900 and months from 0, so month 11 is printed as 12. The small hour
  // and second show that the fields are padded to two digits.
  local.tm_year = 2026 - 1900;
  local.tm_mon = 11;
  local.tm_mday = 23;
  local.tm_hour = 4;
  local.tm_min = 0;
  local.tm_sec = 1;
  EXPECT_EQ(run_header(local), "hgbell 2.3, run of 2026-12-23 04:00:01");
}

TEST(ErrorScreen, ClearsAndShowsTheTwoLinesThenPauses) {
  ScreenModel screen;
  // Something is put on the screen first, so that the check of row 5 proves the clearing.
  screen.move_cursor(5, 5);
  screen.write_line("left over");
  show_error_screen(screen, RunError("cannot open hgbell.cfg", "No such file or directory"));
  EXPECT_EQ(screen.row_text(5), std::string(80, ' '));
  EXPECT_EQ(screen.text_at(13, 1, 17), std::string(17, ' '));
  EXPECT_EQ(screen.text_at(13, 18, 47), "ERROR: Please check HGBELL.CFG file for errors.");
  EXPECT_EQ(screen.text_at(13, 65, 16), std::string(16, ' '));
  for (int column = 18; column <= 23; ++column) EXPECT_EQ(screen.attribute_at(13, column), colour_attribute(12, 0));
  for (int column = 25; column <= 64; ++column) EXPECT_EQ(screen.attribute_at(13, column), colour_attribute(15, 0));
  // ASSERT stops the test here if there was no pause, as the next line would read past the end of
  // an empty list.
  ASSERT_EQ(screen.pauses().size(), 1u);
  EXPECT_EQ(screen.pauses()[0], std::chrono::milliseconds(4000));
  EXPECT_EQ(screen.reported_cause(), "cannot open hgbell.cfg: No such file or directory");
}

}  // namespace
}  // namespace hgbell
