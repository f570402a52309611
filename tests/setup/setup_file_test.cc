#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "base/run_error.h"
#include "config/configuration.h"
#include "ending/system_clock.h"
#include "setup/setup_interview.h"
#include "support/faulty_file_system.h"
#include "support/run_error_of.h"
#include "support/screen_model.h"
#include "support/temp_dir.h"

namespace hgbell {
namespace {

const std::vector<std::string> kAnswers = {
    "  Harrowgate BBS  ",
    "Doe, John",
    "JD",
    "",
    " Ann Co ",
    "C:\\TRIBBS\\MWORK\\USERS.DAT",
    "C:\\TRIBBS\\DISPLAY\\BULLET8.BBS",
    "C:\\TRIBBS\\DISPLAY\\BULLET8.ANS",
    "r",
    "y",
};

const std::string kWritten =
    "\"  Harrowgate BBS  \"\r\n"
    "\"Doe, John\"\r\n"
    "\"JD\"\r\n"
    "\"\"\r\n"
    "\" Ann Co \"\r\n"
    "\"C:\\TRIBBS\\MWORK\\USERS.DAT\"\r\n"
    "\"C:\\TRIBBS\\DISPLAY\\BULLET8.BBS\"\r\n"
    "\"C:\\TRIBBS\\DISPLAY\\BULLET8.ANS\"\r\n"
    "\"r\"\r\n"
    "\"y\"\r\n";

void answer_all(FileSystem& files, const std::vector<std::string>& answers = kAnswers) {
  ScreenModel screen;
  screen.script_input(answers);
  run_setup_interview(screen, files, system_clock(), Acting::kAsUser);
}

std::vector<std::string> names_in(const testing::TempDir& dir) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(dir.path())) {
    names.push_back(entry.path().filename().string());
  }
  std::sort(names.begin(), names.end());
  return names;
}

TEST(SetupFile, TenQuotedLinesThatReadBackAsTyped) {
  testing::TempDir dir;
  answer_all(system_file_system());
  EXPECT_EQ(dir.read_file("hgbell.cfg"), kWritten);
  Configuration config = read_configuration(system_file_system());
  for (int line = 1; line <= 10; ++line) EXPECT_EQ(*config.line(line), kAnswers[line - 1]) << "line " << line;
  EXPECT_EQ(names_in(dir), std::vector<std::string>{"hgbell.cfg"});
}

TEST(SetupFile, EnterAloneTenTimes) {
  testing::TempDir dir;
  answer_all(system_file_system(), std::vector<std::string>(10, ""));
  EXPECT_EQ(dir.read_file("hgbell.cfg"),
            "\"\"\r\n\"\"\r\n\"\"\r\n\"\"\r\n\"\"\r\n\"\"\r\n\"\"\r\n\"\"\r\n\"\"\r\n\"\"\r\n");
}

TEST(SetupFile, AnExistingLongerFileIsReplacedWhole) {
  testing::TempDir dir;
  std::string old_file;
  for (int i = 0; i < 40; ++i) old_file += "\"an older and much longer setting " + std::to_string(i) + "\"\r\n";
  dir.write_file("hgbell.cfg", old_file);
  answer_all(system_file_system());
  EXPECT_EQ(dir.read_file("hgbell.cfg"), kWritten);
}

TEST(SetupFile, AnUpperCaseNameOnDiskKeepsItsName) {
  testing::TempDir dir;
  dir.write_file("HGBELL.CFG", "\"old\"\r\n");
  answer_all(system_file_system());
  EXPECT_EQ(dir.read_file("HGBELL.CFG"), kWritten);
  EXPECT_EQ(names_in(dir), std::vector<std::string>{"HGBELL.CFG"});
}

// A failure on the way leaves the previous file byte for byte, and no
// temporary file beside it.
TEST(SetupFile, AFailedWriteLeavesTheOldFile) {
  const std::string old_file = "\"old board\"\r\n\"Old Sysop\"\r\n";
  struct Case {
    const char* name;
    void (*arrange)(testing::FaultyFileSystem&);
    std::string cause;
  } cases[] = {
      {"disk full at once", [](testing::FaultyFileSystem& f) { f.fail_writes("hgbell.cfg."); },
       "cannot write hgbell.cfg: No space left on device"},
      {"disk full half way", [](testing::FaultyFileSystem& f) { f.fail_writes("hgbell.cfg.", 50); },
       "cannot write hgbell.cfg: No space left on device"},
      {"no right to create", [](testing::FaultyFileSystem& f) { f.fail_opens("hgbell.cfg."); },
       "cannot create hgbell.cfg: Permission denied"},
      {"rename refused", [](testing::FaultyFileSystem& f) { f.fail_renames(EACCES); },
       "cannot replace hgbell.cfg: Permission denied"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    testing::TempDir dir;
    dir.write_file("hgbell.cfg", old_file);
    testing::FaultyFileSystem files;
    c.arrange(files);
    const RunError error = testing::run_error_of([&] { answer_all(files); });
    EXPECT_EQ(error.what(), c.cause);
    EXPECT_EQ(dir.read_file("hgbell.cfg"), old_file);
    EXPECT_EQ(names_in(dir), std::vector<std::string>{"hgbell.cfg"});
  }
}

// Nothing of this setup is on disk while its questions are asked, so no
// other setup in the folder can take a file of it for a leftover.
TEST(SetupFile, TheFileIsMadeOnlyOnceTheTenAnswersAreIn) {
  testing::TempDir dir;
  testing::FaultyFileSystem files;
  files.fail_opens(".hgbell.cfg.hgbell-", EROFS);
  ScreenModel screen;
  screen.script_input(kAnswers);
  const RunError error =
      testing::run_error_of([&] { run_setup_interview(screen, files, system_clock(), Acting::kAsUser); });
  EXPECT_STREQ(error.what(), "cannot create hgbell.cfg: Read-only file system");
  EXPECT_EQ(screen.clear_count(), 10) << "not every question was asked first";
  EXPECT_TRUE(names_in(dir).empty());
}

}  // namespace
}  // namespace hgbell
