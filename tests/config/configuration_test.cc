/*
 * Writes small hgbell.cfg files into a temporary directory, reads them back with
 * read_configuration and compares the result. The first tests cover how the file is split into ten
 * items and what happens when there are too few or no file. The later ones cover a byte order
 * mark, also when it arrives in pieces, and the turning of items 9 and 10 into choices. The reader
 * finds the file by its fixed name in the current directory, so a TempDir has to exist before each
 * read.
 */
#include "config/configuration.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "base/run_error.h"
#include "support/faulty_file_system.h"
#include "support/run_error_of.h"
#include "support/temp_dir.h"

namespace hgbell {
namespace {

// Lines are numbered from 1, as in the file. The result of line(n) is dereferenced unchecked, so n
// must stay within 1 to 10.
std::vector<std::string> lines_of(Configuration config) {
  std::vector<std::string> lines;
  for (int n = 1; n <= 10; ++n) lines.push_back(*config.line(n));
  return lines;
}

TEST(Configuration, ReadsTheTenLinesItemByItem) {
  struct Case {
    const char* name;
    std::string file;
    std::vector<std::string> lines;
  } cases[] = {
      {"written by setup",
       "\"My BBS\"\r\n\"John Doe\"\r\n\"JD\"\r\n\"Ann Co\"\r\n\"AC\"\r\n\"C:\\TRIBBS\\MWORK\\USERS.DAT\"\r\n"
       "\"b.bbs\"\r\n\"b.ans\"\r\n\"r\"\r\n\"n\"\r\n",
       {"My BBS", "John Doe", "JD", "Ann Co", "AC", "C:\\TRIBBS\\MWORK\\USERS.DAT", "b.bbs", "b.ans", "r", "n"}},
      {"blanks kept inside quotes, later lines ignored",
       "\" a \"\r\n\"\"\r\n\"\"\r\n\"\"\r\n\"\"\r\n\"\"\r\n\"\"\r\n\"\"\r\n\"\"\r\n\"\"\r\n\"eleventh\"\r\n",
       {" a ", "", "", "", "", "", "", "", "", ""}},
      {"hand-edited, unquoted",
       "  My BBS  \r\n\tJohn Doe\r\nJD\r\nAnn\r\nAC\r\nUSERS.DAT\r\nb.bbs\r\nb.ans\r\na\r\nY\r\n",
       {"My BBS", "John Doe", "JD", "Ann", "AC", "USERS.DAT", "b.bbs", "b.ans", "a", "Y"}},
      {"a comma shifts every later setting",
       "Board\r\nDoe, John\r\nJD\r\nAnn\r\nAC\r\nU.DAT\r\nb.bbs\r\nb.ans\r\nA\r\nN\r\n",
       {"Board", "Doe", "John", "JD", "Ann", "AC", "U.DAT", "b.bbs", "b.ans", "A"}},
      {"empty line counts as an item",
       "Board\r\n\r\nJD\r\nAnn\r\nAC\r\nU.DAT\r\nb.bbs\r\nb.ans\r\nA\r\nN\r\n",
       {"Board", "", "JD", "Ann", "AC", "U.DAT", "b.bbs", "b.ans", "A", "N"}},
  };
  for (const auto& c : cases) {
    testing::TempDir dir;
    dir.write_file("hgbell.cfg", c.file);
    EXPECT_EQ(lines_of(read_configuration(system_file_system())), c.lines) << c.name;
  }
}

TEST(Configuration, NineItemsIsInputPastEnd) {
  testing::TempDir dir;
  dir.write_file("hgbell.cfg", "1\r\n2\r\n3\r\n4\r\n5\r\n6\r\n7\r\n8\r\n9\r\n");
  // The file opens and nine items are read; it is the tenth that fails, so the message says
  // "cannot read".
  const RunError error = testing::run_error_of([&] { read_configuration(system_file_system()); });
  EXPECT_STREQ(error.what(), "cannot read hgbell.cfg: input past end of file");
}

TEST(Configuration, MissingFileIsAnError) {
  testing::TempDir dir;
  // Here the failure comes at opening, hence "cannot open" and the system's own text for the
  // cause.
  const RunError error = testing::run_error_of([&] { read_configuration(system_file_system()); });
  EXPECT_STREQ(error.what(), "cannot open hgbell.cfg: No such file or directory");
}

/// Hands out at most `chunk` bytes a read, so that a mark at the start
/// arrives split over reads.
class ShortReads : public testing::FaultyFileSystem {
 public:
  explicit ShortReads(size_t chunk) { short_reads(chunk); }
};

TEST(Configuration, AByteOrderMarkAtTheVeryStartIsNoPartOfTheFirstLine) {
  const std::string kMark = "\xEF\xBB\xBF";
  const std::string lines_2_to_10 =
      "\"Sid\"\r\n\"S\"\r\n\"Cora\"\r\n\"C\"\r\n\"U.DAT\"\r\n\"b.bbs\"\r\n\"b.ans\"\r\n\"A\"\r\n\"Y\"\r\n";
  const std::vector<std::string> rest = {"Sid", "S", "Cora", "C", "U.DAT", "b.bbs", "b.ans", "A", "Y"};
  // Puts the expected first item in front of the nine that lines_2_to_10 gives, so that a case
  // names only what differs.
  auto with_first = [&](std::string first) {
    std::vector<std::string> lines = {std::move(first)};
    lines.insert(lines.end(), rest.begin(), rest.end());
    return lines;
  };
  struct Case {
    const char* name;
    std::string file;
    std::vector<std::string> lines;  // none: the file is too short
  } cases[] = {
      {"a mark alone", kMark, {}},
      {"a mark, then the ten lines", kMark + "\"Wolf, BBS\"\r\n" + lines_2_to_10, with_first("Wolf, BBS")},
      {"a mark before an unquoted first line", kMark + "Wolf BBS\r\n" + lines_2_to_10, with_first("Wolf BBS")},
      {"the start of a mark", "\xEF\xBBWolf\r\n" + lines_2_to_10, with_first("\xEF\xBBWolf")},
      {"the three bytes in another order", "\xEF\xBF\xBBWolf\r\n" + lines_2_to_10, with_first("\xEF\xBF\xBBWolf")},
      {"two marks: only the first is passed over", kMark + kMark + "Wolf\r\n" + lines_2_to_10,
       with_first(kMark + "Wolf")},
      {"a mark at the start of the second line",
       "\"Wolf\"\r\n" + kMark + lines_2_to_10,
       {"Wolf", kMark + "\"Sid\"", "S", "Cora", "C", "U.DAT", "b.bbs", "b.ans", "A", "Y"}},
  };
  // The mark has three bytes. The first size takes each of these files in one read, 1 brings the
  // mark in three reads, and 2 splits it after its second byte.
  for (std::size_t chunk : {std::size_t{1} << 20, std::size_t{1}, std::size_t{2}}) {
    ShortReads files(chunk);
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.name) + ", reads of at most " + std::to_string(chunk) + " bytes");
      testing::TempDir dir;
      dir.write_file("hgbell.cfg", c.file);
      if (c.lines.empty()) {
        EXPECT_STREQ(testing::run_error_of([&] { read_configuration(files); }).what(),
                     "cannot read hgbell.cfg: input past end of file");
      } else {
        EXPECT_EQ(lines_of(read_configuration(files)), c.lines);
      }
    }
  }
}

TEST(Configuration, TheTwoChoicesAreReadOnceIntoWhatTheyMean) {
  // Only a single letter in either case counts. Whatever else stands there falls back to kNone for
  // the search and to kInclude for the SysOps, so "No" does not leave them out.
  struct Case {
    const char* text;
    SearchChoice search;
    SysopChoice sysops;
  } cases[] = {
      {"R", SearchChoice::kRealName, SysopChoice::kInclude}, {"r", SearchChoice::kRealName, SysopChoice::kInclude},
      {"A", SearchChoice::kAlias, SysopChoice::kInclude},    {"a", SearchChoice::kAlias, SysopChoice::kInclude},
      {"N", SearchChoice::kNone, SysopChoice::kLeaveOut},    {"n", SearchChoice::kNone, SysopChoice::kLeaveOut},
      {"Y", SearchChoice::kNone, SysopChoice::kInclude},     {"", SearchChoice::kNone, SysopChoice::kInclude},
      {"R ", SearchChoice::kNone, SysopChoice::kInclude},    {"No", SearchChoice::kNone, SysopChoice::kInclude},
      {"Alias", SearchChoice::kNone, SysopChoice::kInclude},
  };
  for (const Case& c : cases) {
    testing::TempDir dir;
    const std::string quoted = std::string("\"") + c.text + "\"\r\n";
    // The same text serves as items 9 and 10, so one file tests both choices. The quotes keep the
    // blank in "R ", which therefore is not R.
    dir.write_file("hgbell.cfg", "1\r\n2\r\n3\r\n4\r\n5\r\n6\r\n7\r\n8\r\n" + quoted + quoted);
    const Configuration config = read_configuration(system_file_system());
    EXPECT_EQ(config.search_text, c.text);
    EXPECT_EQ(config.sysop_text, c.text);
    EXPECT_EQ(config.search, c.search) << '"' << c.text << '"';
    EXPECT_EQ(config.sysops, c.sysops) << '"' << c.text << '"';
  }
}

}  // namespace
}  // namespace hgbell
