#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "base/run_error.h"
#include "run/collisions.h"
#include "support/temp_dir.h"

namespace hgbell {
namespace {

/// The run's own checks: its paths found once, then the collisions refused.
void refuse_collisions(FileSystem& files, const Configuration& config) {
  refuse_colliding_paths(files, config, find_run_paths(files, config, Acting::kAsUser));
}

// Windows spells one file in more ways: \ as well as /, any letter case, a
// drive; every one of them is the user file. (The file index tells, so the
// guard is no string comparison.)
TEST(CollisionsWin32, RefusesEveryWindowsSpellingOfTheUserFile) {
  testing::TempDir dir;
  std::filesystem::create_directory("mwork");
  dir.write_file("mwork/USERS.DAT", std::string(256, 'u'));
  dir.write_file("mwork/OTHER.DAT", std::string(256, 'u'));
  Configuration config;
  config.user_file_path = "mwork/USERS.DAT";
  config.ansi_path = "recent.ans";
  const std::string absolute = std::filesystem::absolute("mwork/USERS.DAT").string();
  for (const std::string& spelling : {std::string("mwork\\USERS.DAT"), std::string("MWORK\\users.dat"),
                                      std::string(".\\mwork/./Users.Dat"), absolute}) {
    config.mono_path = spelling;
    EXPECT_THROW(refuse_collisions(system_file_system(), config), RunError) << spelling;
  }
  config.mono_path = "mwork\\OTHER.DAT";
  EXPECT_NO_THROW(refuse_collisions(system_file_system(), config)) << "another file with the same bytes";
}

// Devices have no file index: one is not taken for another, so that a user
// file named CON is said to be a device, not to be a bulletin's file.
TEST(CollisionsWin32, DevicesAreNotTakenForTheUserFile) {
  testing::TempDir dir;
  Configuration config;
  config.user_file_path = "CON";
  config.mono_path = "NUL";
  config.ansi_path = "CON.ANS";
  EXPECT_NO_THROW(refuse_collisions(system_file_system(), config));
}

}  // namespace
}  // namespace hgbell
