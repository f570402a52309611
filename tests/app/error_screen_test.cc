/*
 * Checks what show_error_screen leaves on a ScreenModel, which serves as both of its first two
 * arguments. The tests read back cells and colours: a fixed message on row 13, the cause carried
 * by the RunError on row 15, and blanks around them.
 */
#include "app/error_screen.h"

#include <gtest/gtest.h>

#include "support/screen_model.h"

namespace hgbell {
namespace {

TEST(ErrorScreen, ClearsAndShowsTheTwoLinesThenPauses) {
  ScreenModel screen;
  screen.move_cursor(5, 5);
  screen.write_line("left over");
  show_error_screen(screen, screen, RunError("cannot open hgbell.cfg", "No such file or directory"));
  EXPECT_EQ(screen.row_text(5), std::string(80, ' '));
  // Row 13 is checked across its full width: 17 blanks, 47 characters in columns 18 to 64, then 16
  // blanks make 80.
  EXPECT_EQ(screen.text_at(13, 1, 17), std::string(17, ' '));
  EXPECT_EQ(screen.text_at(13, 18, 47), "ERROR: Please check HGBELL.CFG file for errors.");
  EXPECT_EQ(screen.text_at(13, 65, 16), std::string(16, ' '));
  for (int column = 18; column <= 23; ++column) EXPECT_EQ(screen.attribute_at(13, column), colour_attribute(12, 0));
  for (int column = 25; column <= 64; ++column) EXPECT_EQ(screen.attribute_at(13, column), colour_attribute(15, 0));
  ASSERT_EQ(screen.pauses().size(), 1u);
  EXPECT_EQ(screen.pauses()[0], std::chrono::milliseconds(4000));
  EXPECT_EQ(screen.reported_cause(), "cannot open hgbell.cfg: No such file or directory");
}

TEST(ErrorScreen, TheCauseStandsOnALineOfItsOwnBelow) {
  ScreenModel screen;
  show_error_screen(screen, screen, RunError("cannot open hgbell.cfg", "No such file or directory"));
  const std::string cause = "cannot open hgbell.cfg: No such file or directory";
  // The cause has 49 characters: (80 - 49) / 2 rounds down to 15, so it starts in column 16.
  const int column = static_cast<int>((80 - cause.size()) / 2 + 1);
  EXPECT_EQ(screen.text_at(15, column, cause.size()), cause);
  EXPECT_EQ(screen.attribute_at(15, column), colour_attribute(7, 0));
  EXPECT_EQ(screen.row_text(14), std::string(80, ' '));
}

}  // namespace
}  // namespace hgbell
