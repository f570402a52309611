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

}  // namespace
}  // namespace hgbell
