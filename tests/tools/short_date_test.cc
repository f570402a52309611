/*
 * Checks the conversion between MM/DD/YY text and day numbers counted from 1970, in both
 * directions, with leap days and the two-digit year window as the main edge cases.
 */
#include "tools/short_date.h"

#include <gtest/gtest.h>

namespace hgbell::tools {
namespace {

TEST(ShortDate, ReadsRealDaysAsDaysSince1970WithYearsFrom1980To2079) {
  struct Case {
    const char* text;
    DayNumber day;
  } cases[] = {
      {"01/01/80", 3652},  {"01/02/80", 3653},  {"12/31/99", 10956}, {"01/01/00", 10957},
      {"02/29/00", 11016}, {"03/01/00", 11017}, {"02/29/24", 19782}, {"12/31/79", 40176},  // 79 is 2079
  };
  for (const Case& c : cases) EXPECT_EQ(parse_short_date(c.text), c.day) << c.text;
}

TEST(ShortDate, RefusesAnythingButARealDayInTheHostForm) {
  // Covers days the calendar lacks, such as 02/29/23 in a common year, and real days in the wrong
  // form: missing zeros, other separators, a long year or stray blanks.
  const char* bad[] = {"",       "02/29/23", "02/30/24",   "04/31/25", "13/01/25", "00/10/25",  "01/00/25",
                       "1/2/25", "01-02-25", "01/02/2025", "01/02/2",  "0a/02/25", "01/02/25 ", " 01/02/25"};
  for (const char* text : bad) EXPECT_FALSE(parse_short_date(text)) << '"' << text << '"';
}

TEST(ShortDate, StepsBackOverMonthYearAndCenturyEnds) {
  struct Case {
    const char* from;
    DayNumber back;
    const char* to;
  } cases[] = {
      {"03/01/24", 1, "02/29/24"}, {"03/01/23", 1, "02/28/23"},   {"01/01/00", 1, "12/31/99"},
      {"03/14/25", 0, "03/14/25"}, {"03/14/25", 365, "03/14/24"}, {"01/05/02", 1100, "01/01/99"},
  };
  // The 1100 days cross a leap year: 365 + 366 + 365 for 1999 to 2001, then 4 more to January 5.
  for (const Case& c : cases) {
    EXPECT_EQ(format_short_date(*parse_short_date(c.from) - c.back), c.to) << c.from << " - " << c.back;
  }
}

}  // namespace
}  // namespace hgbell::tools
