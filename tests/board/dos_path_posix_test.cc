#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <map>
#include <string>

#include "base/run_error.h"
#include "board/dos_path.h"
#include "support/run_error_of.h"
#include "support/temp_dir.h"

namespace hgbell {
namespace {

/// A BBS tree as the Unix side has it: folder names in capitals, file names mixed.
class DosPath : public ::testing::Test {
 protected:
  void SetUp() override {
    std::filesystem::create_directories("srv/bbs/TRIBBS/MWORK");
    std::filesystem::create_directories("srv/bbs/TRIBBS/DISPLAY");
    dir_.write_file("srv/bbs/TRIBBS/MWORK/users.dat", "");
    dir_.write_file("srv/bbs/TRIBBS/DISPLAY/Bullet8.bbs", "");
    drives_ = [this](char letter) -> std::optional<std::string> {
      auto it = folders_.find(letter);
      if (it == folders_.end()) return std::nullopt;
      return it->second;
    };
    folders_['C'] = dir_.path() + "/srv/bbs";
  }
  std::string resolve(const std::string& configured) {
    return resolve_configured_path(system_file_system(), configured, drives_);
  }

  testing::TempDir dir_;
  std::map<char, std::string> folders_;
  DriveFolders drives_;
};

TEST_F(DosPath, DrivesBackslashesAndLetterCaseMeanWhatDosMeans) {
  const std::string c = dir_.path() + "/srv/bbs";
  struct Case {
    const char* configured;
    std::string resolved;
  } cases[] = {
      {"C:\\TRIBBS\\MWORK\\USERS.DAT", c + "/TRIBBS/MWORK/users.dat"},
      {"c:/tribbs/mwork/Users.Dat", c + "/TRIBBS/MWORK/users.dat"},
      {"C:\\TRIBBS\\DISPLAY\\BULLET8.BBS", c + "/TRIBBS/DISPLAY/Bullet8.bbs"},  // replaced under its own name
      {"C:\\TRIBBS\\DISPLAY\\BULLET8.ANS", c + "/TRIBBS/DISPLAY/BULLET8.ANS"},  // new: as written, in the folder found
      {"C:\\TRIBBS\\NOWHERE\\X.BBS", c + "/TRIBBS/NOWHERE/X.BBS"},              // stays as written
      {"C:TRIBBS\\MWORK\\USERS.DAT", c + "/TRIBBS/MWORK/users.dat"},
      // DOS never climbs above a drive's root, and "." and ".." are taken as DOS takes them.
      {"C:\\..\\OUTSIDE\\B.BBS", c + "/OUTSIDE/B.BBS"},
      {"C:\\TRIBBS\\..\\..\\..\\TRIBBS\\MWORK\\USERS.DAT", c + "/TRIBBS/MWORK/users.dat"},
      {"c:..\\tribbs\\.\\mwork\\users.dat", c + "/TRIBBS/MWORK/users.dat"},
      {"C:\\TRIBBS\\NOWHERE\\..\\display\\BULLET8.BBS", c + "/TRIBBS/DISPLAY/Bullet8.bbs"},
      {"C:\\..", c},
      {"srv\\bbs\\tribbs\\mwork\\USERS.DAT", "srv/bbs/TRIBBS/MWORK/users.dat"},  // relative, from the current folder
      {"srv/bbs/TRIBBS/./MWORK/../MWORK/users.dat", "srv/bbs/TRIBBS/./MWORK/../MWORK/users.dat"},
      {"USERS.DAT", "USERS.DAT"},
      {"", ""},
  };
  for (const Case& one : cases) EXPECT_EQ(resolve(one.configured), one.resolved) << one.configured;
  EXPECT_EQ(resolve(dir_.path() + "/SRV/BBS/tribbs/mwork/USERS.DAT"), c + "/TRIBBS/MWORK/users.dat");
}

// DOS drops the dots and blanks at the end of every name, so "X.BBS." is the
// file X.BBS there: the run must look up, compare and create that one name.
// A path of this machine's own keeps them, as its names may hold them.
TEST_F(DosPath, DotsAndBlanksEndingANameAreDroppedAsDosDropsThem) {
  const std::string c = dir_.path() + "/srv/bbs";
  struct Case {
    const char* configured;
    std::string resolved;
  } cases[] = {
      {"C:\\TRIBBS\\DISPLAY\\BULLET8.BBS.", c + "/TRIBBS/DISPLAY/Bullet8.bbs"},
      {"C:\\TRIBBS\\DISPLAY\\BULLET8.BBS ", c + "/TRIBBS/DISPLAY/Bullet8.bbs"},
      {"C:\\TRIBBS\\DISPLAY\\BULLET8.BBS. . ", c + "/TRIBBS/DISPLAY/Bullet8.bbs"},
      {"C:\\TRIBBS.\\DISPLAY \\NEW.ANS..", c + "/TRIBBS/DISPLAY/NEW.ANS"},  // folders too; a new file so named
      {"C:\\DISP\\A.BBS.", c + "/DISP/A.BBS"},
      {"c:tribbs\\mwork\\users.dat .", c + "/TRIBBS/MWORK/users.dat"},
      {"C:\\TRIBBS\\.\\DISPLAY\\..\\MWORK\\USERS.DAT", c + "/TRIBBS/MWORK/users.dat"},  // "." and ".." as ever
      {"C:\\TRIBBS\\...\\X.BBS", c + "/TRIBBS/.../X.BBS"},                              // dots alone are a name
      {"srv/bbs/TRIBBS/DISPLAY/Bullet8.bbs.", "srv/bbs/TRIBBS/DISPLAY/Bullet8.bbs."},
      {"srv\\bbs\\TRIBBS\\DISPLAY\\Bullet8.bbs ", "srv/bbs/TRIBBS/DISPLAY/Bullet8.bbs "},
  };
  for (const Case& one : cases) EXPECT_EQ(resolve(one.configured), one.resolved) << one.configured;
}

TEST_F(DosPath, AnExactNameWinsAndTwoOthersAreAnError) {
  dir_.write_file("srv/bbs/TRIBBS/MWORK/USERS.DAT", "exact");
  EXPECT_EQ(resolve("C:\\TRIBBS\\MWORK\\USERS.DAT"), dir_.path() + "/srv/bbs/TRIBBS/MWORK/USERS.DAT");
  const RunError error = testing::run_error_of([&] { resolve("C:\\TRIBBS\\MWORK\\Users.dat"); });
  EXPECT_TRUE(std::string(error.what())
                  .starts_with(std::string("cannot find C:\\TRIBBS\\MWORK\\Users.dat") + std::string(": ")))
      << error.what();
  EXPECT_NE(std::string(error.what()).find("\"USERS.DAT\" and \"users.dat\""), std::string::npos) << error.what();
}

TEST_F(DosPath, ADriveWithoutItsFolderSaysWhatToSet) {
  const RunError error = testing::run_error_of([&] { resolve("D:\\BBS\\USERS.DAT"); });
  EXPECT_STREQ(error.what(),
               "D:\\BBS\\USERS.DAT is a DOS path: set HGBELL_DRIVE_D to the folder that the BBS sees as drive D:");
  EXPECT_THROW(resolve("d:x"), RunError);
}

TEST_F(DosPath, UncPathsAndAnEmptyDriveAreErrorsThatSaySo) {
  folders_['E'] = "";
  const struct {
    const char* configured;
    const char* message;
  } cases[] = {
      {"\\\\server\\share\\USERS.DAT", "cannot use \\\\server\\share\\USERS.DAT: UNC paths are not supported"},
      {"E:\\USERS.DAT",
       "E:\\USERS.DAT is a DOS path: HGBELL_DRIVE_E is empty: set it to the folder that the BBS sees as drive E:"},
  };
  for (const auto& c : cases) {
    try {
      resolve(c.configured);
      ADD_FAILURE() << c.configured << ": no error";
    } catch (const RunError& error) {
      EXPECT_STREQ(error.what(), c.message);
    }
  }
}

TEST(DriveFolders, TheEnvironmentNamesEachDriveInUpperCase) {
  ::setenv("HGBELL_DRIVE_E", "/srv/e", 1);
  ::setenv("HGBELL_DRIVE_F", "", 1);
  const DriveFolders drives = drive_folders_from_environment();
  EXPECT_EQ(drives('E'), "/srv/e");
  EXPECT_EQ(drives('e'), "/srv/e");
  EXPECT_EQ(drives('F'), "") << "set but empty stays empty, for the error to say so";
  ::unsetenv("HGBELL_DRIVE_E");
  ::unsetenv("HGBELL_DRIVE_F");
  EXPECT_EQ(drives('E'), std::nullopt);
}

}  // namespace
}  // namespace hgbell
