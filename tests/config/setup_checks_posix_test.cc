/*
 * Checks setup_warnings with DOS paths on a file system that knows no drives. The test builds a
 * small board tree, supplies a lookup from drive letter to folder, and compares the warnings with
 * their exact text and order.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "config/setup_checks.h"
#include "support/temp_dir.h"

namespace hgbell {
namespace {

// Sets just the four answers that vary here; the names and the SysOp choice keep their defaults.
Configuration answers(std::string users, std::string mono, std::string ansi, std::string search) {
  Configuration config;
  config.user_file_path = std::move(users);
  config.mono_path = std::move(mono);
  config.ansi_path = std::move(ansi);
  config.search_text = std::move(search);
  return config;
}

// DOS paths name the drive folders that HGBELL_DRIVE_x gives, in any
// letter case; a drive without one is named in a warning.
TEST(SetupChecksPosix, DosPathsGoThroughTheDriveFolders) {
  testing::TempDir dir;
  std::filesystem::create_directories("bbs/MWORK");
  std::filesystem::create_directories("bbs/DISPLAY");
  dir.write_file("bbs/MWORK/USERS.DAT", "");
  // Compares with a capital C only, yet "c:\display\b.bbs" must pass without a warning: the letter
  // has to arrive here in upper case.
  const DriveFolders drives = [&](char letter) -> std::optional<std::string> {
    if (letter == 'C') return dir.path() + "/bbs";
    return std::nullopt;
  };
  struct Case {
    Configuration answers;
    std::vector<std::string> warnings;
  } cases[] = {
      {answers("C:\\mwork\\users.dat", "c:\\display\\b.bbs", "C:\\DISPLAY\\B.ANS", "a"), {}},
      {answers("D:\\USERS.DAT", "bbs/DISPLAY/B.BBS", "", "r"),
       {"D:\\USERS.DAT is a DOS path: set HGBELL_DRIVE_D to the folder that the BBS sees as drive D:",
        "Answer 8 names no ANSI bulletin."}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(setup_warnings(system_file_system(), c.answers, drives), c.warnings) << c.answers.user_file_path;
  }
}

}  // namespace
}  // namespace hgbell
