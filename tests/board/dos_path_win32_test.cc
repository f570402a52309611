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

}  // namespace
}  // namespace hgbell
