/*
 * Checks that the screen model throws RunError for a row, column or colour outside its range and
 * accepts the largest of each: row 25, column 80, colours 31 and 7.
 */
#include <gtest/gtest.h>

#include "base/run_error.h"
#include "support/screen_model.h"

namespace hgbell {
namespace {

TEST(Console, PlacesAndColoursOutsideTheirRangesAreErrors) {
  ScreenModel screen;
  EXPECT_THROW(screen.move_cursor(0, 1), RunError);
  EXPECT_THROW(screen.move_cursor(26, 1), RunError);
  EXPECT_THROW(screen.move_cursor(1, 81), RunError);
  EXPECT_THROW(screen.set_colour(32, 0), RunError);
  EXPECT_THROW(screen.set_colour(7, 8), RunError);
  EXPECT_NO_THROW(screen.move_cursor(25, 80));
  EXPECT_NO_THROW(screen.set_colour(31, 7));
}

}  // namespace
}  // namespace hgbell
