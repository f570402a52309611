/*
 * Sets a test clock to fixed UTC moments and checks the text today_date makes from each, with
 * zero-padded parts in month, day, year order.
 */
#include "scan/today_date.h"

#include <gtest/gtest.h>

#include "support/test_clock.h"

namespace hgbell {
namespace {

using testing::TestClock;

TEST(TodayDate, TwoDigitMonthDayAndYear) {
  // The years 2000 and 2100 both end in "00", so the text does not tell the century.
  struct Case {
    int year, month, day, hour, minute, second;
    const char* text;
  } cases[] = {
      {2024, 3, 5, 8, 30, 0, "03/05/24"},  {2000, 1, 1, 0, 0, 0, "01/01/00"},   {1999, 12, 31, 23, 59, 59, "12/31/99"},
      {2031, 11, 9, 12, 0, 0, "11/09/31"}, {2024, 2, 29, 12, 0, 0, "02/29/24"}, {2100, 10, 10, 12, 0, 0, "10/10/00"},
  };
  for (const Case& c : cases) {
    TestClock clock;
    clock.set(TestClock::at(c.year, c.month, c.day, c.hour, c.minute, c.second));
    EXPECT_EQ(today_date(clock), c.text);
  }
}

}  // namespace
}  // namespace hgbell
