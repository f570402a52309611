#include "tools/user_file_options.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

namespace hgbell::tools {
namespace {

UserFileOptions parse(std::vector<const char*> arguments) {
  arguments.insert(arguments.begin(), "make_user_file");
  return parse_user_file_options(static_cast<int>(arguments.size()), arguments.data());
}

TEST(UserFileOptions, ReadsEveryOptionInBothSpellings) {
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
    std::string shown;
    for (const char* argument : arguments) shown += std::string(" '") + argument + "'";
    EXPECT_THROW(parse(arguments), std::invalid_argument) << shown;
  }
}

}  // namespace
}  // namespace hgbell::tools
