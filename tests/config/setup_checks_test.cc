/*
 * Gives setup_warnings sets of answers that are right or wrong in one respect and compares the
 * whole list of warnings, so an extra warning fails a test just as a missing one does. board_tree
 * lays out the folders and the drive lookup that the answers refer to. The first test is about
 * paths and the search letter, the second about the board name and the SysOp names.
 */
#include "config/setup_checks.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "config/setup_answers.h"
#include "support/temp_dir.h"

namespace hgbell {
namespace {

using testing::answers;

TEST(SetupChecks, SaysWhatItCanSeeIsWrong) {
  testing::TempDir dir;
  const DriveFolders drives = testing::board_tree(dir);
  // The first case is right throughout and must give no warning; each later one changes a single
  // answer of it. "Alias" is refused because only the one letter counts, and bbs/MWORK exists but
  // is a folder, which gets a message other than that for a missing file.
  struct Case {
    Configuration answers;
    std::vector<std::string> warnings;
  } cases[] = {
      {answers("bbs/MWORK/USERS.DAT", "bbs/DISPLAY/B.BBS", "bbs/DISPLAY/B.ANS", "R"), {}},
      {answers("bbs/MWORK/USERS.DAT", "bbs/DISPLAY/B.BBS", "bbs/DISPLAY/B.ANS", "Alias"),
       {"Answer 9 is none of R, r, A and a: the bulletins will list no names."}},
      {answers("bbs/MWORK/NOUSERS.DAT", "bbs/DISPLAY/B.BBS", "bbs/DISPLAY/B.ANS", "R"),
       {"The user file bbs/MWORK/NOUSERS.DAT does not exist."}},
      {answers("bbs/MWORK", "bbs/DISPLAY/B.BBS", "bbs/DISPLAY/B.ANS", "R"),
       {"The user file bbs/MWORK is not a regular file."}},
      {answers("bbs/MWORK/USERS.DAT", "bbs/NODISPLAY/B.BBS", "bbs/DISPLAY/B.ANS", "R"),
       {"The folder of the MONO bulletin bbs/NODISPLAY/B.BBS does not exist."}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(setup_warnings(system_file_system(), c.answers, drives), c.warnings) << c.answers.user_file_path;
  }
}

TEST(SetupChecks, ABoardNameTooLongForTheTitleAndBlanksAroundSysopNames) {
  testing::TempDir dir;
  const DriveFolders drives = testing::board_tree(dir);
  Configuration fine = answers("bbs/MWORK/USERS.DAT", "bbs/DISPLAY/B.BBS", "bbs/DISPLAY/B.ANS", "R");
  // The blanks around names are reported only while the SysOps are left out, so the cases below
  // need N here.
  fine.sysop_text = "N";
  const std::string title_fits(43, 'B');
  struct Case {
    const char* name;
    // A pointer to a member lets each row say which setting it changes.
    std::string Configuration::*line;
    std::string text;
    std::vector<std::string> warnings;
  } cases[] = {
      {"a board name of 43 fits", &Configuration::board_name, title_fits, {}},
      {"one more wraps",
       &Configuration::board_name,
       title_fits + "B",
       {"The board name has 44 characters; 43 fit on the bulletins' title line before it wraps at 80 columns."}},
      {"a blank at the end",
       &Configuration::sysop_name,
       "Rowan ",
       {"Answer 2, the SysOp's real name \"Rowan \", ends with a blank: names are compared exactly, so the SysOp "
        "filter will not match it."}},
      {"a blank at the start",
       &Configuration::sysop_alias,
       " Lord Baud",
       {"Answer 3, the SysOp's alias \" Lord Baud\", begins with a blank: names are compared exactly, so the SysOp "
        "filter will not match it."}},
      {"both",
       &Configuration::cosysop_name,
       " Jason ",
       {"Answer 4, the Co-SysOp's real name \" Jason \", begins and ends with a blank: names are compared exactly, "
        "so the SysOp filter will not match it."}},
      {"the Co-SysOp's alias",
       &Configuration::cosysop_alias,
       "Wolf94 ",
       {"Answer 5, the Co-SysOp's alias \"Wolf94 \", ends with a blank: names are compared exactly, so the SysOp "
        "filter will not match it."}},
      {"blanks inside a name are no matter", &Configuration::sysop_name, "Rowan  Harrowgate", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A fresh copy for each case, so that one case's change does not reach the next.
    Configuration config = fine;
    config.*c.line = c.text;
    EXPECT_EQ(setup_warnings(system_file_system(), config, drives), c.warnings);
  }
  // With the SysOps in the bulletins (answer 10 not N), the filter compares
  // nothing.
  Configuration included = fine;
  included.sysop_text = "Y";
  // The same name gives a warning in the table above, where answer 10 is N.
  included.sysop_name = "Rowan ";
  EXPECT_EQ(setup_warnings(system_file_system(), included, drives), std::vector<std::string>{});
}

}  // namespace
}  // namespace hgbell
