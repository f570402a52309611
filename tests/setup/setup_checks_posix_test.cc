#include <gtest/gtest.h>

#include <filesystem>

#include "setup/setup_answers.h"
#include "setup/setup_checks.h"
#include "support/temp_dir.h"

namespace hgbell {
namespace {

using testing::answers;

// DOS paths name the drive folders that HGBELL_DRIVE_x gives, in any
// letter case; a drive without one is named in a warning, and a file or
// folder missing on a mapped one with the path it was looked for at.
TEST(SetupChecksPosix, DosPathsGoThroughTheDriveFolders) {
  testing::TempDir dir;
  const DriveFolders drives = testing::board_tree(dir);
  const std::string c = dir.path() + "/bbs";
  struct Case {
    Configuration answers;
    std::vector<std::string> warnings;
  } cases[] = {
      {answers("C:\\mwork\\users.dat", "c:\\display\\b.bbs", "C:\\DISPLAY\\B.ANS", "a"), {}},
      {answers("D:\\USERS.DAT", "bbs/DISPLAY/B.BBS", "", "r"),
       {"D:\\USERS.DAT is a DOS path: set HGBELL_DRIVE_D to the folder that the BBS sees as drive D:",
        "Answer 8 names no ANSI bulletin."}},
      {answers("C:\\mwork\\NOUSERS.DAT", "C:\\NODISPLAY\\B.BBS", "C:\\DISPLAY\\B.ANS", "R"),
       {"The user file C:\\mwork\\NOUSERS.DAT does not exist (looked for " + c + "/MWORK/NOUSERS.DAT).",
        "The folder of the MONO bulletin C:\\NODISPLAY\\B.BBS does not exist (looked for " + c + "/NODISPLAY)."}},
  };
  for (const Case& one : cases) {
    EXPECT_EQ(setup_warnings(system_file_system(), Acting::kAsUser, one.answers, drives), one.warnings)
        << one.answers.user_file_path;
  }
}

// DOS reads "B.BBS." as B.BBS: the answer is kept as typed, and the warning
// says which file it names, so that "B.BBS" and "b.bbs." are seen as one.
TEST(SetupChecksPosix, ADosNameEndingInADotOrBlankIsNamedAsDosReadsIt) {
  testing::TempDir dir;
  const DriveFolders drives = testing::board_tree(dir);
  const std::string c = dir.path() + "/bbs";
  const Configuration typed = answers("C:\\mwork\\users.dat ", "C:\\DISPLAY.\\B.BBS", "c:\\display\\b.bbs. . ", "R");
  const std::vector<std::string> warnings = {
      "Answer 6, the user file \"C:\\mwork\\users.dat \", has a name ending in a dot or a blank, which DOS and "
      "Windows drop: it names \"C:\\mwork\\users.dat\".",
      "Answer 7, the MONO bulletin \"C:\\DISPLAY.\\B.BBS\", has a name ending in a dot or a blank, which DOS and "
      "Windows drop: it names \"C:\\DISPLAY\\B.BBS\".",
      "Answer 8, the ANSI bulletin \"c:\\display\\b.bbs. . \", has a name ending in a dot or a blank, which DOS and "
      "Windows drop: it names \"c:\\display\\b.bbs\".",
      "A run will refuse to write the bulletins: cannot create " + c + "/DISPLAY/b.bbs: it is also the MONO bulletin " +
          c + "/DISPLAY/B.BBS.",
  };
  EXPECT_EQ(setup_warnings(system_file_system(), Acting::kAsUser, typed, drives), warnings);
}

}  // namespace
}  // namespace hgbell
