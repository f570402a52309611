/*
 * Runs the command-line parser and the short-date helpers on fixed inputs. The option tests go
 * through parse(), which puts a program name in front, so a test lists just what a user would
 * type. The date tests call parse_short_date and format_short_date directly and compare with
 * literal day counts or text.
 */
#include "tools/user_file_options.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

namespace hgbell::tools {
namespace {

// Takes the vector by value, so the insert changes a copy. The parser starts at argv[1]; without
// the extra element it would skip the first option.
UserFileOptions parse(std::vector<const char*> arguments) {
  arguments.insert(arguments.begin(), "make_user_file");
  return parse_user_file_options(static_cast<int>(arguments.size()), arguments.data());
}

TEST(UserFileOptions, ReadsEveryOptionInBothSpellings) {
  // The seed is 2^64 - 1, the largest value a 64-bit unsigned number holds.
  const UserFileOptions spaced =
      parse({"--records", "4000000", "--today-share", "0.10", "--new-share", "0.5", "--date", "02/29/24", "--seed",
             "18446744073709551615", "--sysop", "Ada Pemberton", "--quirks", "--output", "out/USERS.DAT"});
  EXPECT_EQ(spaced.records, 4000000u);
  EXPECT_DOUBLE_EQ(spaced.today_share, 0.10);
  EXPECT_DOUBLE_EQ(spaced.new_share, 0.5);
  EXPECT_EQ(spaced.today, "02/29/24");
  EXPECT_EQ(spaced.seed, 18446744073709551615u);
  EXPECT_EQ(spaced.sysop, "Ada Pemberton");
  EXPECT_TRUE(spaced.quirks);
  EXPECT_EQ(spaced.output, "out/USERS.DAT");
  EXPECT_FALSE(spaced.help);

  // The split is at the first '=', so --sysop=A=B keeps A=B whole.
  const UserFileOptions joined = parse({"--records=12", "--today-share=1", "--sysop=A=B", "--date=12/31/99"});
  EXPECT_EQ(joined.records, 12u);
  EXPECT_DOUBLE_EQ(joined.today_share, 1.0);
  EXPECT_EQ(joined.sysop, "A=B");
  EXPECT_EQ(joined.today, "12/31/99");

  const UserFileOptions defaults = parse({});
  EXPECT_TRUE(defaults.today.empty());  // the machine's date, filled in by the program
  EXPECT_FALSE(defaults.sysop);
  EXPECT_FALSE(defaults.quirks);
  EXPECT_TRUE(parse({"--help"}).help);
}

TEST(UserFileOptions, RefusesBadCommandLines) {
  // "12x" leaves a character unread, and the twenty nines do not fit 64 bits. The two --colour
  // rows reach different checks, one for a bare name and one for the joined form. Zero records and
  // a SysOp are each accepted alone but not together.
  const std::vector<std::vector<const char*>> bad = {
      {"--records"},
      {"--records", "-1"},
      {"--records", "12x"},
      {"--records", ""},
      {"--records", "99999999999999999999"},
      {"--today-share", "1.5"},
      {"--today-share", "-0.1"},
      {"--new-share", "nan"},
      {"--new-share", "half"},
      {"--date", "13/01/25"},
      {"--date", "02/29/23"},
      {"--date", "2025-03-14"},
      {"--sysop", ""},
      {"--sysop", "A Name Much Too Long For The Field"},
      {"--records", "0", "--sysop", "Ada"},
      {"--output", ""},
      {"--colour"},
      {"--colour=red"},
      {"records", "5"},
  };
  for (const auto& arguments : bad) {
    // Quotes around each argument keep an empty value visible in the failure message.
    std::string shown;
    for (const char* argument : arguments) shown += std::string(" '") + argument + "'";
    EXPECT_THROW(parse(arguments), std::invalid_argument) << shown;
  }
}

TEST(ShortDate, ReadsRealDaysAsDaysSince1970WithYearsFrom1980To2079) {
  // 01/01/80 is ten years of 365 days plus the leap days of 1972 and 1976: 3652.
  struct Case {
    const char* text;
    int day;  // since 1970-01-01
  } cases[] = {
      {"01/01/80", 3652},  {"01/02/80", 3653},  {"12/31/99", 10956}, {"01/01/00", 10957},
      {"02/29/00", 11016}, {"03/01/00", 11017}, {"02/29/24", 19782}, {"12/31/79", 40176},  // 79 is 2079
  };
  for (const Case& c : cases)
    EXPECT_EQ(parse_short_date(c.text), std::chrono::sys_days{std::chrono::days{c.day}}) << c.text;
}

TEST(ShortDate, RefusesAnythingButARealDayInTheHostForm) {
  const char* bad[] = {"",       "02/29/23", "02/30/24",   "04/31/25", "13/01/25", "00/10/25",  "01/00/25",
                       "1/2/25", "01-02-25", "01/02/2025", "01/02/2",  "0a/02/25", "01/02/25 ", " 01/02/25"};
  for (const char* text : bad) EXPECT_FALSE(parse_short_date(text)) << '"' << text << '"';
}

TEST(ShortDate, StepsBackOverMonthYearAndCenturyEnds) {
  // From 01/05/02, 4 days lead to 01/01/02 and 365 + 365 + 366 more to 01/01/99, 1100 in all.
  struct Case {
    const char* from;
    int back;
    const char* to;
  } cases[] = {
      {"03/01/24", 1, "02/29/24"}, {"03/01/23", 1, "02/28/23"},   {"01/01/00", 1, "12/31/99"},
      {"03/14/25", 0, "03/14/25"}, {"03/14/25", 365, "03/14/24"}, {"01/05/02", 1100, "01/01/99"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(format_short_date(*parse_short_date(c.from) - std::chrono::days{c.back}), c.to)
        << c.from << " - " << c.back;
  }
}

}  // namespace
}  // namespace hgbell::tools
