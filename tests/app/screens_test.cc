/*
 * Draws each screen onto a ScreenModel held in memory, then reads back its text, colour
 * attributes, pauses and reported cause. Rows and columns count from 1 on a screen of 25 by 80,
 * and text_at takes a row, a first column and a length. The drawing functions are called directly,
 * while the Program tests hand the model to run_program inside a RunContext and check the returned
 * status too. Each test, and each search-mode case, starts with a fresh model, so nothing drawn
 * earlier can satisfy a later check.
 */
#include <gtest/gtest.h>

#include "app/banner.h"
#include "app/error_screen.h"
#include "app/program.h"
#include "files/number_form.h"
#include "files/run_error.h"
#include "support/screen_model.h"
#include "support/temp_dir.h"

namespace hgbell {
namespace {

TEST(Banner, ThreeLinesAtRowsOneThreeFiveInTheirColours) {
  ScreenModel screen;
  show_banner(screen);
  // The product line, centred on row 1 in yellow.
  EXPECT_EQ(screen.text_at(1, 26, 29), "HarrowgateBellwether  (v 2.3)");
  // The 29 characters leave 51 columns over: 25 blanks before column 26 and 26 after column 54.
  EXPECT_EQ(screen.text_at(1, 1, 25), std::string(25, ' '));
  EXPECT_EQ(screen.attribute_at(1, 26), colour_attribute(14, 0));
  // Rows 3 and 5 are pinned by starting column and colour alone, so their wording can change
  // without failing here.
  EXPECT_NE(screen.text_at(3, 21, 1), " ");
  EXPECT_EQ(screen.text_at(3, 1, 20), std::string(20, ' '));
  EXPECT_EQ(screen.attribute_at(3, 21), colour_attribute(15, 0));
  EXPECT_NE(screen.text_at(5, 16, 1), " ");
  EXPECT_EQ(screen.attribute_at(5, 16), colour_attribute(10, 0));
  for (int row : {2, 4, 6, 11}) EXPECT_EQ(screen.row_text(row), std::string(80, ' ')) << row;
  // Every banner line fits its row.
  EXPECT_EQ(screen.text_at(3, 80, 1), " ");
  EXPECT_EQ(screen.text_at(5, 80, 1), " ");
}

// The choice is compared whole and in either case: a space before or after the letter, or a longer
// word, draws nothing.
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
    show_search_mode(screen, c.choice);
    // A null message marks a choice that must leave the screen untouched.
    if (c.message == nullptr) {
      EXPECT_TRUE(screen.blank()) << c.choice;
      continue;
    }
    std::string message = c.message;
    EXPECT_EQ(screen.text_at(11, 23, message.size()), message) << c.choice;
    EXPECT_EQ(screen.text_at(11, 1, 22), std::string(22, ' '));
    // The REAL message has 40 characters and fills columns 23 to 62, so column 63 must be blank.
    EXPECT_EQ(screen.text_at(11, 23 + static_cast<int>(message.size()), 1), " ");
    // 0x8C is the blink bit 0x80 plus foreground 12 on background 0.
    EXPECT_EQ(screen.attribute_at(11, 23), 0x8C) << "blinking light red on black";
    EXPECT_EQ(screen.attribute_at(11, 22 + static_cast<int>(message.size())), 0x8C);
  }
}

TEST(ErrorScreen, ClearsAndShowsTheTwoLinesThenPauses) {
  ScreenModel screen;
  // Text left on row 5 beforehand makes the check for clearing meaningful.
  screen.move_cursor(5, 5);
  screen.write_line("left over");
  show_error_screen(screen, RunError("cannot open hgbell.cfg", "No such file or directory"));
  EXPECT_EQ(screen.row_text(5), std::string(80, ' '));
  EXPECT_EQ(screen.text_at(13, 1, 17), std::string(17, ' '));
  EXPECT_EQ(screen.text_at(13, 18, 47), "ERROR: Please check HGBELL.CFG file for errors.");
  EXPECT_EQ(screen.text_at(13, 65, 16), std::string(16, ' '));
  // Column 24, the space between the two colours, is left unchecked because its colour can't be
  // seen.
  for (int column = 18; column <= 23; ++column) EXPECT_EQ(screen.attribute_at(13, column), colour_attribute(12, 0));
  for (int column = 25; column <= 64; ++column) EXPECT_EQ(screen.attribute_at(13, column), colour_attribute(15, 0));
  // This has to be an ASSERT: with no pause recorded, the index below would read past the end.
  ASSERT_EQ(screen.pauses().size(), 1u);
  EXPECT_EQ(screen.pauses()[0], std::chrono::milliseconds(4000));
  EXPECT_EQ(screen.reported_cause(), "cannot open hgbell.cfg: No such file or directory");
}

TEST(Program, RunWithoutConfigurationEndsOnTheErrorScreenWithStatusOne) {
  // The temporary folder becomes the working directory, so it must exist before the run; being
  // empty, it makes opening hgbell.cfg fail.
  testing::TempDir dir;
  ScreenModel screen;
  RunContext context{screen, system_file_system(), system_clock()};
  EXPECT_EQ(run_program("", context), kExitError);
  EXPECT_EQ(screen.text_at(13, 18, 6), "ERROR:");
  EXPECT_EQ(screen.text_at(1, 26, 20), std::string(20, ' ')) << "the banner is cleared away";
  EXPECT_EQ(screen.reported_cause(), "cannot open hgbell.cfg: No such file or directory");
  EXPECT_TRUE(screen.finished());
}

TEST(Program, BreakAtTheKeyboardEndsWithStatusZero) {
  testing::TempDir dir;
  ScreenModel screen;
  screen.script_input({ScreenModel::kBreak});
  RunContext context{screen, system_file_system(), system_clock()};
  EXPECT_EQ(run_program("setup", context), kExitSuccess);
  EXPECT_FALSE(dir.exists("hgbell.cfg"));
  EXPECT_TRUE(screen.pauses().empty()) << "no error screen";
  EXPECT_TRUE(screen.finished());
}

TEST(Console, PlacesAndColoursOutsideTheirRangesAreErrors) {
  ScreenModel screen;
  // Rejected values sit just outside the limits, and the last two calls take the highest allowed:
  // row 25, column 80, foreground 31, background 7.
  EXPECT_THROW(screen.move_cursor(0, 1), RunError);
  EXPECT_THROW(screen.move_cursor(26, 1), RunError);
  EXPECT_THROW(screen.move_cursor(1, 81), RunError);
  EXPECT_THROW(screen.set_colour(32, 0), RunError);
  EXPECT_THROW(screen.set_colour(7, 8), RunError);
  EXPECT_NO_THROW(screen.move_cursor(25, 80));
  EXPECT_NO_THROW(screen.set_colour(31, 7));
}

TEST(ScreenModel, ClearAndWrites) {
  ScreenModel screen;
  screen.set_colour(15, 0);
  screen.clear_screen();
  EXPECT_TRUE(screen.blank());
  EXPECT_EQ(screen.cursor_row(), 1);
  EXPECT_EQ(screen.cursor_column(), 1);
  screen.move_cursor(13, 53);
  screen.write_line(number_form(7));
  EXPECT_EQ(screen.text_at(13, 53, 4), " 7  ");
  EXPECT_EQ(screen.cursor_row(), 14);
  EXPECT_EQ(screen.cursor_column(), 1);
  // A write past column 80 goes on at column 1 of the next row.
  screen.move_cursor(2, 79);
  // Starting at column 79, a and b fill the row and c wraps.
  screen.write_line("abc");
  EXPECT_EQ(screen.text_at(2, 79, 2), "ab");
  EXPECT_EQ(screen.text_at(3, 1, 1), "c");
}

}  // namespace
}  // namespace hgbell
