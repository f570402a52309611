#include "run/collisions.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "base/run_error.h"
#include "support/run_error_of.h"
#include "support/temp_dir.h"

namespace hgbell {
namespace {

/// The run's own checks: its paths found once, then the collisions refused.
void refuse_collisions(FileSystem& files, const Configuration& config) {
  refuse_colliding_paths(files, config, find_run_paths(files, config, Acting::kAsUser));
}

using testing::TempDir;

class Collisions : public ::testing::Test {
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

TEST_F(Collisions, RefusesABulletinPathThatNamesTheUserFile) {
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
    for (std::string Configuration::*line : {&Configuration::mono_path, &Configuration::ansi_path}) {
      Configuration refused = config;
      refused.*line = spelling;
      EXPECT_THROW(refuse_collisions(system_file_system(), refused), RunError) << spelling;
    }
  }
  EXPECT_EQ(dir.read_file("mwork/USERS.DAT"), user_file);
}

TEST_F(Collisions, RefusesAUserFileThatIsAWorkFile) {
  for (const char* name : {"hgbwname.dat", "hgbwcall.dat", "hgbwsort.dat"}) {
    std::filesystem::create_hard_link("mwork/USERS.DAT", name);
    EXPECT_THROW(refuse_collisions(system_file_system(), config), RunError) << name;
    Configuration named = config;
    named.user_file_path = name;
    EXPECT_THROW(refuse_collisions(system_file_system(), named), RunError) << name;
    ASSERT_TRUE(std::filesystem::remove(name));
  }
  dir.write_file("hgbwname.dat", user_file);  // the same bytes in another file
  refuse_collisions(system_file_system(), config);
  EXPECT_EQ(dir.read_file("mwork/USERS.DAT"), user_file);
}

TEST_F(Collisions, RefusesABulletinPathThatIsAWorkFile) {
  // The run removes the seven work files before its scan: a bulletin of
  // such a name would be deleted by every run, a failing one too.
  dir.write_file("hgbwsort.dat", "a bulletin");
  const std::string spellings[] = {"hgbwsort.dat", "./hgbwsort.dat", dir.path() + "/hgbwsort.dat",
                                   "display/../hgbwout.dat", "HGBWNAME.DAT"};
  for (const std::string& spelling : spellings) {
    for (std::string Configuration::*line : {&Configuration::mono_path, &Configuration::ansi_path}) {
      Configuration refused = config;
      refused.*line = spelling;
      EXPECT_THROW(refuse_collisions(system_file_system(), refused), RunError) << spelling;
    }
  }
  EXPECT_EQ(dir.read_file("hgbwsort.dat"), "a bulletin");
  Configuration elsewhere = config;
  elsewhere.mono_path = "display/hgbwsort.dat";  // another folder's file of that name is no work file
  refuse_collisions(system_file_system(), elsewhere);
}

// The two bulletins as one file would leave only the ANSI one; a bulletin
// that is hgbell.cfg would overwrite the settings: both refused, made yet
// or not, in any letter case a DOS board's names may have.
TEST_F(Collisions, RefusesBulletinsThatAreOneFileOrTheConfiguration) {
  std::filesystem::create_directory("other");
  const struct {
    const char* name;
    std::string mono;
    std::string ansi;
    const char* error;
  } cases[] = {
      {"one path twice", "display/b.bbs", "display/b.bbs",
       "cannot create display/b.bbs: it is also the MONO bulletin display/b.bbs"},
      {"one name but for case", "display/B.BBS", "display/b.bbs",
       "cannot create display/b.bbs: it is also the MONO bulletin display/B.BBS"},
      {"one folder spelled two ways", "display/../display/b.bbs", "./display/b.bbs",
       "cannot create ./display/b.bbs: it is also the MONO bulletin display/../display/b.bbs"},
      {"the configuration file", "hgbell.cfg", "display/b.ans",
       "cannot create hgbell.cfg: it is the configuration file hgbell.cfg"},
      {"the configuration as DOS spells it", "display/b.bbs", "./HGBELL.CFG",
       "cannot create ./HGBELL.CFG: it is the configuration file hgbell.cfg"},
  };
  for (const auto& c : cases) {
    config.mono_path = c.mono;
    config.ansi_path = c.ansi;
    EXPECT_STREQ(testing::run_error_of([&] { refuse_collisions(system_file_system(), config); }).what(), c.error)
        << c.name;
  }
  // One name in two folders is two files, made or not.
  config.mono_path = "display/b.bbs";
  config.ansi_path = "other/b.bbs";
  EXPECT_NO_THROW(refuse_collisions(system_file_system(), config));
  dir.write_file("display/b.bbs", "old");
  dir.write_file("other/b.bbs", "old");
  EXPECT_NO_THROW(refuse_collisions(system_file_system(), config));
}

TEST_F(Collisions, AcceptsOtherFilesAndPathsThatDoNotExistYet) {
  refuse_collisions(system_file_system(), config);  // neither bulletin exists yet
  dir.write_file("display/recent.bbs", "old");
  dir.write_file("display/recent.ans", "old");
  dir.write_file("display/USERS.DAT", user_file);  // same name and bytes, another file
  refuse_collisions(system_file_system(), config);
  config.mono_path = "display/USERS.DAT";
  refuse_collisions(system_file_system(), config);
  config.ansi_path = "";
  refuse_collisions(system_file_system(), config);
  EXPECT_EQ(dir.read_file("mwork/USERS.DAT"), user_file);
}

}  // namespace
}  // namespace hgbell
