#include "support/screen_model.h"

#include <gtest/gtest.h>

#include "base/number_form.h"
#include "base/run_error.h"

namespace hgbell {
namespace {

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
  screen.write_line("abc");
  EXPECT_EQ(screen.text_at(2, 79, 2), "ab");
  EXPECT_EQ(screen.text_at(3, 1, 1), "c");
}

}  // namespace
}  // namespace hgbell
