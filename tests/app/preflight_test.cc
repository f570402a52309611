/*
 * Tries refuse_colliding_paths on real files in a temporary folder. A refusal is a RunError;
 * acceptance is shown by a plain call, since an exception would fail the test. The cases set the
 * user file, the two bulletin paths and the work files of the current folder against each other,
 * by spelling and by identity. Files read back afterwards show that the check leaves their bytes
 * alone.
 */
#include "app/preflight.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "base/run_error.h"
#include "support/temp_dir.h"

namespace hgbell {
namespace {

using testing::TempDir;

// The relative paths rely on dir making its folder the current one; as a member it is built before
// SetUp runs. SetUp leaves a configuration without collisions, which the tests copy or alter.
class Preflight : public ::testing::Test {
 protected:
  void SetUp() override {
    std::filesystem::create_directory("mwork");
    std::filesystem::create_directory("display");
    dir.write_file("mwork/USERS.DAT", user_file);
    config.user_file_path = "mwork/USERS.DAT";
    config.mono_path = "display/recent.bbs";
    config.ansi_path = "display/recent.ans";
  }

  TempDir dir;
  Configuration config;
  const std::string user_file = std::string(256, 'u') + std::string(256, 'v');
};

TEST_F(Preflight, RefusesABulletinPathThatNamesTheUserFile) {
  // A hard link is the same file under an unrelated name, so comparing path texts alone would miss
  // it.
  std::filesystem::create_hard_link("mwork/USERS.DAT", "display/users-hard");
  const std::string spellings[] = {
      "mwork/USERS.DAT",
      "./mwork/USERS.DAT",
      "display/../mwork/USERS.DAT",
      "mwork//USERS.DAT",
      dir.path() + "/mwork/USERS.DAT",
      "display/users-hard",
  };
  for (const std::string& spelling : spellings) {
    // The pointer to member puts the spelling in one bulletin line at a time while the other keeps
    // its valid path, so each line is proved to be checked.
    for (std::string Configuration::*line : {&Configuration::mono_path, &Configuration::ansi_path}) {
      Configuration refused = config;
      refused.*line = spelling;
      EXPECT_THROW(refuse_colliding_paths(system_file_system(), refused), RunError) << spelling;
    }
  }
  EXPECT_EQ(dir.read_file("mwork/USERS.DAT"), user_file);
}

TEST_F(Preflight, RefusesAUserFileThatIsAWorkFile) {
  for (const char* name : {"hgbwname.dat", "hgbwcall.dat", "hgbwsort.dat"}) {
    // First the configuration keeps its own path while a work file name is linked to the same
    // file; then it names the work file directly.
    std::filesystem::create_hard_link("mwork/USERS.DAT", name);
    EXPECT_THROW(refuse_colliding_paths(system_file_system(), config), RunError) << name;
    Configuration named = config;
    named.user_file_path = name;
    EXPECT_THROW(refuse_colliding_paths(system_file_system(), named), RunError) << name;
    // A link left behind would make the next name's first refusal happen whether or not that name
    // is checked.
    ASSERT_TRUE(std::filesystem::remove(name));
  }
  dir.write_file("hgbwname.dat", user_file);  // the same bytes in another file
  refuse_colliding_paths(system_file_system(), config);
  EXPECT_EQ(dir.read_file("mwork/USERS.DAT"), user_file);
}

TEST_F(Preflight, RefusesABulletinPathThatIsAWorkFile) {
  // The run removes the seven work files before its scan: a bulletin of
  // such a name would be deleted by every run, a failing one too.
  dir.write_file("hgbwsort.dat", "a bulletin");
  // hgbwout.dat has not been made here, so a work file's name is refused even before the file
  // exists.
  const std::string spellings[] = {"hgbwsort.dat", "./hgbwsort.dat", dir.path() + "/hgbwsort.dat",
                                   "display/../hgbwout.dat", "HGBWNAME.DAT"};
  for (const std::string& spelling : spellings) {
    for (std::string Configuration::*line : {&Configuration::mono_path, &Configuration::ansi_path}) {
      Configuration refused = config;
      refused.*line = spelling;
      EXPECT_THROW(refuse_colliding_paths(system_file_system(), refused), RunError) << spelling;
    }
  }
  EXPECT_EQ(dir.read_file("hgbwsort.dat"), "a bulletin");
  Configuration elsewhere = config;
  elsewhere.mono_path = "display/hgbwsort.dat";  // another folder's file of that name is no work file
  refuse_colliding_paths(system_file_system(), elsewhere);
}

TEST_F(Preflight, AcceptsOtherFilesAndPathsThatDoNotExistYet) {
  refuse_colliding_paths(system_file_system(), config);  // neither bulletin exists yet
  dir.write_file("display/recent.bbs", "old");
  dir.write_file("display/recent.ans", "old");
  dir.write_file("display/USERS.DAT", user_file);  // same name and bytes, another file
  refuse_colliding_paths(system_file_system(), config);
  config.mono_path = "display/USERS.DAT";
  refuse_colliding_paths(system_file_system(), config);
  config.ansi_path = "";
  refuse_colliding_paths(system_file_system(), config);
  EXPECT_EQ(dir.read_file("mwork/USERS.DAT"), user_file);
}

}  // namespace
}  // namespace hgbell
