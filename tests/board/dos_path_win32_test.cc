#include <gtest/gtest.h>

#include <string>

#include "board/dos_path.h"
#include "support/temp_dir.h"

namespace hgbell {
namespace {

// The configured paths are Windows' own: nothing is mapped or looked up.
TEST(DosPathWin32, ConfiguredPathsAreTakenAsTheyStand) {
  testing::TempDir dir;
  const DriveFolders drives = drive_folders_from_environment();
  EXPECT_FALSE(drives('C').has_value());
  for (const char* path : {"C:\\TRIBBS\\MWORK\\USERS.DAT", "users.dat", "display/BULLET8.BBS", "\\\\server\\bbs\\X"}) {
    EXPECT_EQ(resolve_configured_path(system_file_system(), path, drives), path);
  }
}

// Windows opens "X.BBS.", "X.BBS " and "X.BBS. . " as X.BBS: the run is
// given the name Windows opens, so that it compares that one. A \\?\ path
// is taken as written, by Windows and so here.
TEST(DosPathWin32, NamesAreReadWithoutTheDotsAndBlanksWindowsDrops) {
  const DriveFolders drives = drive_folders_from_environment();
  const struct {
    const char* configured;
    const char* resolved;
  } cases[] = {
      {"C:\\T\\X.BBS.", "C:\\T\\X.BBS"},
      {"C:\\T\\X.BBS ", "C:\\T\\X.BBS"},
      {"C:\\T\\X.BBS. . ", "C:\\T\\X.BBS"},
      {"C:\\T. \\X.BBS", "C:\\T\\X.BBS"},
      {"display/hgbwout.dat.", "display/hgbwout.dat"},
      {"..\\X.BBS.", "..\\X.BBS"},
      {".\\a\\..\\X", ".\\a\\..\\X"},
      {"\\\\server\\bbs\\X. ", "\\\\server\\bbs\\X"},
      {"\\\\?\\C:\\T\\X.BBS.", "\\\\?\\C:\\T\\X.BBS."},
  };
  for (const auto& one : cases) {
    EXPECT_EQ(resolve_configured_path(system_file_system(), one.configured, drives), one.resolved) << one.configured;
  }
}

}  // namespace
}  // namespace hgbell
