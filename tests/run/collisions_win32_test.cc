#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "base/run_error.h"
#include "board/dos_path.h"
#include "config/configuration.h"
#include "run/collisions.h"
#include "support/run_error_of.h"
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

// Windows opens "X.BBS." as X.BBS: once the names are read as it reads
// them, the checks see one file in the two spellings of each line.
TEST(CollisionsWin32, ANameEndingInADotOrBlankIsTheFileWithout) {
  testing::TempDir dir;
  std::filesystem::create_directory("t");
  dir.write_file("USERS.DAT", std::string(256, 'u'));
  const DriveFolders drives = drive_folders_from_environment();
  const struct {
    const char* mono;
    const char* ansi;
    const char* message;
  } cases[] = {
      {"t\\X.BBS", "t\\X.BBS.", "cannot create t\\X.BBS: it is also the MONO bulletin t\\X.BBS"},
      {"t\\X.BBS ", "t\\x.bbs. . ", "cannot create t\\x.bbs: it is also the MONO bulletin t\\X.BBS"},
      {"t\\X.BBS", "hgbwout.dat.", "cannot create hgbwout.dat: it is the work file hgbwout.dat"},
      {"hgbell.cfg ", "t\\X.ANS", "cannot create hgbell.cfg: it is the configuration file hgbell.cfg"},
      {"USERS.DAT.", "t\\X.ANS", "cannot create USERS.DAT: it is the user file USERS.DAT"},
  };
  for (const auto& one : cases) {
    Configuration config;
    config.user_file_path = "USERS.DAT";
    config.mono_path = one.mono;
    config.ansi_path = one.ansi;
    const Configuration read = with_resolved_paths(system_file_system(), config, drives);
    EXPECT_STREQ(testing::run_error_of([&] { refuse_collisions(system_file_system(), read); }).what(), one.message)
        << one.mono << " " << one.ansi;
  }
}

// A DOS device as the user file or a bulletin is refused before the run,
// never opened: a port the modem is on is not touched.
TEST(CollisionsWin32, ADeviceOrFolderIsRefusedBeforeTheRun) {
  testing::TempDir dir;
  std::filesystem::create_directory("display");
  dir.write_file("USERS.DAT", std::string(256, 'u'));
  const struct {
    const char* users;
    const char* mono;
    const char* message;
  } cases[] = {
      {"CON", "recent.bbs", "cannot open CON: a device, not a file"},
      {"USERS.DAT", "NUL", "cannot create NUL: a device, not a file"},
      {"USERS.DAT", "display\\COM1.BBS", "cannot create display\\COM1.BBS: a device, not a file"},
      {"USERS.DAT", "display", "cannot create display: Is a directory"},
  };
  for (const auto& one : cases) {
    Configuration config;
    config.user_file_path = one.users;
    config.mono_path = one.mono;
    config.ansi_path = "recent.ans";
    EXPECT_STREQ(testing::run_error_of([&] {
                   refuse_what_is_no_file(system_file_system(), config,
                                          find_run_paths(system_file_system(), config, Acting::kAsUser));
                 }).what(),
                 one.message)
        << one.users << " " << one.mono;
  }
}

}  // namespace
}  // namespace hgbell
