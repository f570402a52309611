/*
 * Draws parts of the run's screen on a ScreenModel and reads characters and colours back by row
 * and column, both counted from 1 on a screen 80 columns wide. The model is passed to RunScreen
 * twice, so whatever goes through either argument lands in one place. The checks also look beside
 * the texts, because a line that starts too early or runs too long would otherwise pass. Each case
 * starts from a fresh model; the completion line alone is drawn over an earlier message, since
 * covering it is its job.
 */
#include "run/run_screen.h"

#include <gtest/gtest.h>

#include <string>

#include "base/product.h"
#include "support/screen_model.h"

namespace hgbell {
namespace {

TEST(Banner, ThreeLinesAtRowsOneThreeFiveInTheirColours) {
  ScreenModel screen;
  RunScreen(screen, screen).show_banner();
  // The product line, centred on row 1 in yellow.
  const std::string product = std::string("HarrowgateBellwether  (v ") + kVersion + ")";
  // An odd blank goes to the right: a product line of 31 characters gives (80 - 31) / 2 + 1 = 25,
  // so it fills columns 25 to 55 with 24 blanks before it and 25 after.
  const int column = static_cast<int>((80 - product.size()) / 2 + 1);
  EXPECT_EQ(screen.text_at(1, column, product.size()), product);
  EXPECT_EQ(screen.text_at(1, 1, static_cast<std::size_t>(column - 1)),
            std::string(static_cast<std::size_t>(column - 1), ' '));
  EXPECT_EQ(screen.attribute_at(1, column), colour_attribute(14, 0));
  EXPECT_NE(screen.text_at(3, 21, 1), " ");
  // Together with the non-blank at column 21, this fixes where the line starts without repeating
  // its text.
  EXPECT_EQ(screen.text_at(3, 1, 20), std::string(20, ' '));
  EXPECT_EQ(screen.attribute_at(3, 21), colour_attribute(15, 0));
  EXPECT_NE(screen.text_at(5, 16, 1), " ");
  EXPECT_EQ(screen.attribute_at(5, 16), colour_attribute(10, 0));
  for (int row : {2, 4, 6, 11}) EXPECT_EQ(screen.row_text(row), std::string(80, ' ')) << row;
  // Every banner line fits its row.
  EXPECT_EQ(screen.text_at(3, 80, 1), " ");
  EXPECT_EQ(screen.text_at(5, 80, 1), " ");
}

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
    RunScreen(screen, screen).show_search_mode(parse_search_choice(c.choice));
    // The choice must match a letter exactly: "R " and " a" are not trimmed, and they leave the
    // screen untouched.
    if (c.message == nullptr) {
      EXPECT_TRUE(screen.blank()) << c.choice;
      continue;
    }
    std::string message = c.message;
    EXPECT_EQ(screen.text_at(11, 23, message.size()), message) << c.choice;
    EXPECT_EQ(screen.text_at(11, 1, 22), std::string(22, ' '));
    EXPECT_EQ(screen.text_at(11, 23 + static_cast<int>(message.size()), 1), " ");
    EXPECT_EQ(screen.attribute_at(11, 23), 0x8C) << "blinking light red on black";
    // The last letter's column: 40 characters from column 23 end at 62, which is 22 + 40.
    EXPECT_EQ(screen.attribute_at(11, 22 + static_cast<int>(message.size())), 0x8C);
  }
}

TEST(SearchComplete, TheCompletionLineCoversTheSearchMessage) {
  ScreenModel screen;
  RunScreen run_screen(screen, screen);
  run_screen.show_search_mode(SearchChoice::kAlias);
  run_screen.show_search_complete();
  // The trailing blanks matter: the ALIAS message is 41 characters long, so a text of 42 is needed
  // to wipe it, and its blinking colour, up to the end.
  EXPECT_EQ(screen.text_at(11, 23, 42), "  Search for Recent Callers complete.     ");
  for (int column = 23; column < 23 + 42; ++column) {
    EXPECT_EQ(screen.attribute_at(11, column), colour_attribute(9, 0)) << "column " << column;
  }
  EXPECT_EQ(screen.text_at(11, 1, 22), std::string(22, ' '));
  EXPECT_EQ(screen.text_at(11, 65, 16), std::string(16, ' '));
}

TEST(Counters, BothNumbersAfterTheirLabelsAtRowsThirteenAndFourteen) {
  ScreenModel screen;
  RunScreen(screen, screen).show_counts(1234, 7);
  // Each label is 24 characters wide and the number follows with a blank on either side, so the
  // first digit of both counters stands in column 54.
  EXPECT_EQ(screen.text_at(13, 29, 30), "Different Callers Today: 1234 ");
  EXPECT_EQ(screen.text_at(14, 29, 27), "  New Callers For Today: 7 ");
  EXPECT_EQ(screen.attribute_at(13, 29), colour_attribute(3, 0));
  EXPECT_EQ(screen.attribute_at(13, 54), colour_attribute(15, 0));
  EXPECT_EQ(screen.attribute_at(14, 54), colour_attribute(15, 0));
  EXPECT_EQ(screen.text_at(13, 1, 28), std::string(28, ' '));
}

TEST(BulletinAnnouncement, BothBulletinsOnTheirRows) {
  ScreenModel screen;
  RunScreen(screen, screen).announce_bulletins();
  EXPECT_EQ(screen.text_at(17, 32, 21), "Creating MONO screen.");
  EXPECT_EQ(screen.text_at(18, 32, 21), "Creating ANSI screen.");
  for (int column = 32; column < 53; ++column) {
    EXPECT_EQ(screen.attribute_at(17, column), colour_attribute(7, 0)) << column;
    EXPECT_EQ(screen.attribute_at(18, column), colour_attribute(9, 0)) << column;
  }
  EXPECT_EQ(screen.text_at(17, 1, 31), std::string(31, ' '));
  EXPECT_EQ(screen.text_at(18, 53, 28), std::string(28, ' '));
}

}  // namespace
}  // namespace hgbell
