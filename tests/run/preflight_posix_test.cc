#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "base/run_error.h"
#include "run/collisions.h"
#include "run/preflight.h"
#include "support/faulty_file_system.h"
#include "support/temp_dir.h"

namespace hgbell {
namespace {

/// The run's own checks: its paths found once, then the collisions refused.
void refuse_collisions(FileSystem& files, const Configuration& config) {
  refuse_colliding_paths(files, config, find_run_paths(files, config, Acting::kAsUser));
}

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
    EXPECT_THROW(refuse_collisions(system_file_system(), config), RunError) << spelling;
  }
}

// As root, a folder, an hgbell.cfg or an hgbell.env of another user is refused before
// anything is read from it; a user's own run, or root's in its own folder,
// goes on. A user number without a name is given as sudo -u takes it.
TEST(PreflightPosix, AsRootRefusesAnotherUsersFolderOrConfiguration) {
  testing::TempDir dir;
  dir.write_file("hgbell.cfg", "\"My BBS\"\r\n");
  dir.write_file("hgbell.env", "HGBELL_DRIVE_C=/srv/bbs\n");
  const std::string folder = std::filesystem::current_path().string();
  const std::string advice = " belongs to #4000000; run hgbell as that user: sudo -u #4000000 hgbell --watch";
  struct Case {
    bool root;
    std::uint32_t folder_owner;
    std::uint32_t configuration_owner;
    std::uint32_t drive_file_owner;
    std::string error;  // none: no refusal
  } cases[] = {
      {true, 0, 0, 0, ""},
      {false, 4000000, 4000000, 4000000, ""},
      {true, 4000000, 0, 0, "cannot run as root in " + folder + ": the folder" + advice},
      {true, 0, 4000000, 0, "cannot run as root in " + folder + ": hgbell.cfg" + advice},
      {true, 0, 0, 4000000, "cannot run as root in " + folder + ": hgbell.env" + advice},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.root ? "root" : "a user") + ", folder " + std::to_string(c.folder_owner) +
                 ", hgbell.cfg " + std::to_string(c.configuration_owner) + ", hgbell.env " +
                 std::to_string(c.drive_file_owner));
    testing::FaultyFileSystem files;
    files.show_owner(".", c.folder_owner);
    files.show_owner("hgbell.cfg", c.configuration_owner);
    files.show_owner("hgbell.env", c.drive_file_owner);
    try {
      refuse_root_for_another_user(files, c.root ? Acting::kAsRoot : Acting::kAsUser, "hgbell --watch");
      EXPECT_EQ(c.error, "") << "not refused";
    } catch (const RunError& error) {
      EXPECT_EQ(std::string(error.what()), c.error);
    }
  }
}

}  // namespace
}  // namespace hgbell
