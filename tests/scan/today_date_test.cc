#include "scan/today_date.h"

#include <gtest/gtest.h>

#include "scan/test_clock.h"

namespace hgbell {
namespace {

using testing::TestClock;

TEST(TodayDate, TwoDigitMonthDayAndYear) {
  struct Case {
    int year, month, day;
    const char* text;
  } cases[] = {
      {2024, 3, 5, "03/05/24"},  {2000, 1, 1, "01/01/00"},  {1999, 12, 31, "12/31/99"},
      {2031, 11, 9, "11/09/31"}, {2024, 2, 29, "02/29/24"}, {2100, 10, 10, "10/10/00"},
  };
  for (const Case& c : cases) {
    TestClock clock;
    clock.set(TestClock::at(c.year, c.month, c.day, 8, 30));
    TodayDate today(clock);
    EXPECT_EQ(today.text(), "") << "before the first record";
    EXPECT_EQ(today.update(), c.text);
    EXPECT_EQ(today.text(), c.text);
  }
}

TEST(TodayDate, CalendarIsWorkedOutOnlyWhenTheDateMayHaveChanged) {
  TestClock clock;
  clock.set(TestClock::at(2024, 3, 5, 14, 10));
  TodayDate today(clock);
  for (int i = 0; i < 10000; ++i) ASSERT_EQ(today.update(), "03/05/24");
  EXPECT_EQ(clock.now_calls(), 10000);
  EXPECT_EQ(clock.local_calls(), 1);
}

TEST(TodayDate, FollowsTheClockAcrossMidnightAndBackwards) {
  TestClock clock;
  clock.set_sequence({
      TestClock::at(2024, 3, 5, 23, 59, 58),
      TestClock::at(2024, 3, 5, 23, 59, 59),
      TestClock::at(2024, 3, 6, 0, 0, 0),  // the first second of the new day
      TestClock::at(2024, 3, 6, 0, 0, 1),
      TestClock::at(2024, 3, 5, 23, 0, 0),  // set back by hand
      TestClock::at(2024, 12, 31, 23, 59, 59),
      TestClock::at(2025, 1, 1, 0, 0, 0),
  });
  TodayDate today(clock);
  const char* expected[] = {"03/05/24", "03/05/24", "03/06/24", "03/06/24", "03/05/24", "12/31/24", "01/01/25"};
  for (const char* text : expected) EXPECT_EQ(today.update(), text);
}

/// A zone that moves its clocks forward an hour at 23:00, straight into the
/// next day: the date changes an hour before the day's clock fields say.
class SummerTimeClock : public TestClock {
 public:
  std::tm local(std::time_t moment) override { return TestClock::local(moment >= kChange ? moment + 3600 : moment); }
  static inline const std::time_t kChange = at(2024, 3, 30, 23, 0, 0);
};

TEST(TodayDate, NoticesADayShortenedByAClockChange) {
  SummerTimeClock clock;
  clock.set_sequence({TestClock::at(2024, 3, 30, 20, 15), SummerTimeClock::kChange});
  TodayDate today(clock);
  EXPECT_EQ(today.update(), "03/30/24");
  EXPECT_EQ(today.update(), "03/31/24");
}

TEST(TodayDate, UnchangedOnlyWhileNoMomentSinceCanShowAnotherDate) {
  struct Case {
    const char* what;
    std::time_t updated, again;
    bool unchanged;
  } cases[] = {
      {"the same second", TestClock::at(2024, 3, 5, 14, 10), TestClock::at(2024, 3, 5, 14, 10), true},
      {"later in the hour", TestClock::at(2024, 3, 5, 14, 10), TestClock::at(2024, 3, 5, 14, 59, 59), true},
      // Changes of the zone's offset come on the hour, midnight among them.
      {"the next hour", TestClock::at(2024, 3, 5, 14, 59, 59), TestClock::at(2024, 3, 5, 15, 0, 0), false},
      {"past midnight", TestClock::at(2024, 3, 5, 23, 59, 59), TestClock::at(2024, 3, 6, 0, 0, 1), false},
      {"set back a second", TestClock::at(2024, 3, 5, 14, 10, 1), TestClock::at(2024, 3, 5, 14, 10, 0), false},
      {"days ahead, same hour", TestClock::at(2024, 3, 5, 14, 10), TestClock::at(2024, 3, 7, 14, 10), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TestClock clock;
    clock.set_sequence({c.updated, c.again});
    TodayDate today(clock);
    today.update();
    EXPECT_EQ(today.unchanged(), c.unchanged);
  }
  // Built at 20:15 and read at 22:30, the date is the same, but 23:00 lies
  // between when the hour's change may come.
  SummerTimeClock clock;
  clock.set_sequence(
      {TestClock::at(2024, 3, 30, 20, 15), TestClock::at(2024, 3, 30, 20, 59), SummerTimeClock::kChange});
  TodayDate today(clock);
  EXPECT_EQ(today.update(), "03/30/24");
  EXPECT_TRUE(today.unchanged());
  EXPECT_FALSE(today.unchanged());
}

}  // namespace
}  // namespace hgbell
