#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "app/preflight.h"
#include "base/run_error.h"
#include "support/temp_dir.h"

namespace hgbell {
namespace {

// A symbolic link to the user file, or to its folder, is the user file.
TEST(PreflightPosix, RefusesABulletinPathThroughASymbolicLink) {
  testing::TempDir dir;
  std::filesystem::create_directory("mwork");
  std::filesystem::create_directory("display");
  dir.write_file("mwork/USERS.DAT", std::string(256, 'u'));
  std::filesystem::create_symlink("../mwork/USERS.DAT", "display/users-link");
  std::filesystem::create_directory_symlink("mwork", "work-link");
  Configuration config;
  config.user_file_path = "mwork/USERS.DAT";
  config.ansi_path = "display/recent.ans";
  // A link whose target is a work file of this folder, made yet or not: the
  // bulletin would be written there and deleted by the next run.
  std::filesystem::create_symlink("../hgbwsort.dat", "display/sorted-link");
  for (const char* spelling : {"display/users-link", "work-link/USERS.DAT", "display/sorted-link"}) {
    config.mono_path = spelling;
    EXPECT_THROW(refuse_colliding_paths(system_file_system(), config), RunError) << spelling;
  }
}

}  // namespace
}  // namespace hgbell
