/*
 * Runs the whole setup interview in a real temporary folder and checks the hgbell.cfg it leaves
 * there. Answers are scripted into a ScreenModel and taken in by run_setup_interview(); the new
 * file is made under a temporary name and renamed into place, so a failure on the way leaves the
 * old one standing. Faults come from FaultyFileSystem and the passing of time from TestClock.
 * Setup names hgbell.cfg relative to the current folder, so a TempDir must exist before the
 * interview runs.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "base/run_error.h"
#include "config/configuration.h"
#include "ending/system_clock.h"
#include "files/folder_lock.h"
#include "setup/setup_interview.h"
#include "support/faulty_file_system.h"
#include "support/run_error_of.h"
#include "support/screen_model.h"
#include "support/temp_dir.h"
#include "support/test_clock.h"

namespace hgbell {
namespace {

// In question order, with content that is easily lost on the way: blanks at both ends, a comma
// inside a name, an empty answer, lower-case letters. kWritten must be kept in step with it line
// for line.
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

// One quoted line for each answer, ended by CR LF. Nothing is escaped in the file: the doubled
// backslashes are C++ notation for single ones. An empty answer still takes its line, since a line
// is known only by its position.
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

// Errors from the interview pass through to the caller, which the failed-write test relies on. The
// real clock will do here because no other run holds the folder.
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
  // directory_iterator gives entries in no set order, so they are sorted to compare with a literal
  // list.
  std::sort(names.begin(), names.end());
  return names;
}

TEST(SetupFile, TenQuotedLinesThatReadBackAsTyped) {
  testing::TempDir dir;
  answer_all(system_file_system());
  EXPECT_EQ(dir.read_file("hgbell.cfg"), kWritten);
  Configuration config = read_configuration(system_file_system());
  for (int line = 1; line <= 10; ++line) EXPECT_EQ(*config.line(line), kAnswers[line - 1]) << "line " << line;
  // A temporary file left behind would show up here as a second name.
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
  // These 40 lines make 1550 bytes against the 162 of kWritten, so writing over the file in place
  // without cutting it would leave old settings after the tenth line.
  for (int i = 0; i < 40; ++i) old_file += "\"an older and much longer setting " + std::to_string(i) + "\"\r\n";
  dir.write_file("hgbell.cfg", old_file);
  answer_all(system_file_system());
  EXPECT_EQ(dir.read_file("hgbell.cfg"), kWritten);
}

// The existing file is found although its name differs in case, and its spelling is kept. Where
// the file system tells cases apart, creating hgbell.cfg instead would leave two files, which the
// list of names would show.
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
    // Sets one fault on a fresh file system. The dot at the end of "hgbell.cfg." aims it at the
    // temporary file, whose name contains .hgbell.cfg.hgbell-, and not at hgbell.cfg itself. The
    // expected causes still name hgbell.cfg, with create, write or replace telling the stage that
    // failed.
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
// What setup checks once hgbell.cfg is written cannot undo that write: a
// check that cannot read what it looks at is a warning, the new hgbell.cfg
// stands and setup ends well.
TEST(SetupFile, ACheckAfterTheWriteThatCannotReadIsAWarning) {
#ifdef _WIN32
  GTEST_SKIP() << "Windows has its drives and reads no hgbell.env";
#endif
  testing::TempDir dir;
  dir.write_file("hgbell.env", "# the board's drives\n");
  class UnreadableOnceWritten : public testing::FaultyFileSystem {
   public:
    std::unique_ptr<InputFile> open_to_read(const std::string& path, const std::string& label, Links links) override {
      // The presence of hgbell.cfg marks the moment of the write: until then hgbell.env opens
      // normally, so only a check made after the write can meet this error.
      if (path == "hgbell.env" && std::filesystem::exists("hgbell.cfg")) {
        throw RunError("cannot open hgbell.env", "Input/output error");
      }
      return FaultyFileSystem::open_to_read(path, label, links);
    }
  } files;
  ScreenModel screen;
  screen.script_input(kAnswers);
  run_setup_interview(screen, files, system_clock(), Acting::kAsUser);
  EXPECT_EQ(dir.read_file("hgbell.cfg"), kWritten);
  std::string shown;
  for (int row = 16; row <= Screen::kRows; ++row) shown += screen.row_text(row);
  EXPECT_NE(shown.find("The answers could not be checked: cannot open hgbell.env: Input/output error."),
            std::string::npos)
      << shown;
}

TEST(SetupFile, TheFileIsMadeOnlyOnceTheTenAnswersAreIn) {
  testing::TempDir dir;
  testing::FaultyFileSystem files;
  // The fault strikes when the temporary file is opened. Each answer clears the screen, so the ten
  // clears expected below show that the questions came first; had the file been made before them,
  // the count would be 0.
  files.fail_opens(".hgbell.cfg.hgbell-", EROFS);
  ScreenModel screen;
  screen.script_input(kAnswers);
  const RunError error =
      testing::run_error_of([&] { run_setup_interview(screen, files, system_clock(), Acting::kAsUser); });
  EXPECT_STREQ(error.what(), "cannot create hgbell.cfg: Read-only file system");
  EXPECT_EQ(screen.clear_count(), 10) << "not every question was asked first";
  EXPECT_TRUE(names_in(dir).empty());
}

// Another run holds the folder when the answers are in. At the keyboard
// setup waits for it however long it takes, saying so, and a stop (Ctrl-C)
// is the only way out; from a file it gives up after a minute, as a run
// does, saying that it was setup. Steady time passes only in the waits.
TEST(SetupFile, AnotherRunsLockIsWaitedForWithoutALimitAtTheKeyboard) {
  using std::chrono::milliseconds;
  struct Case {
    const char* what;
    bool keyboard;
    // Waits are numbered from 0 and last 100 ms each, so 600 of them make the minute allowed to
    // answers from a file. Freed at wait 599, the last of these, setup still succeeds: the lock is
    // tried once more before giving up. Waits 900 and 6000 are 90 seconds and ten minutes in, both
    // past that limit.
    int freed_at;                // the wait at which the other run ends; -1: never
    std::optional<int> stop_at;  // the wait that finds a stop
    const char* error;           // nullptr: hgbell.cfg written
    std::size_t waits;
  };
  const Case cases[] = {
      {"at the keyboard, freed after ten minutes", true, 6000, std::nullopt, nullptr, 6001},
      {"at the keyboard, Ctrl-C gives up", true, -1, 900, nullptr, 901},
      {"from a file, freed within the minute", false, 599, std::nullopt, nullptr, 600},
      {"from a file, given up after a minute", false, -1, std::nullopt,
       "setup cannot replace hgbell.cfg in this folder: another hgbell run in this folder has not finished", 600},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    testing::TempDir dir;
    testing::TestClock other_clock;
    std::optional<FolderLock> other;
    // The other run's lock is a real one on the current folder. With a limit of 0 it does not wait
    // for it, and holding it in an optional lets the clock script release it in mid-interview with
    // reset().
    other.emplace(system_file_system(), other_clock, std::vector<LockedFolder>{{".", "this folder"}}, milliseconds(0),
                  "cannot run in", [](const LockedFolder&) {});
    ScreenModel screen;
    screen.set_can_retype(c.keyboard);
    screen.script_input(kAnswers);
    testing::TestClock clock;
    std::vector<std::string> shown;
    // Called at each wait with its number; returning a status makes that wait find a stop, nullopt
    // lets it go on. The rows are copied at wait 0 because the closing screen writes on row 12
    // too.
    clock.script([&](int wait) -> std::optional<int> {
      if (wait == 0) shown = {screen.row_text(12), screen.row_text(13)};
      if (wait == c.freed_at) other.reset();
      if (c.stop_at && wait == *c.stop_at) return 130;
      return std::nullopt;
    });
    bool stopped = false;
    std::optional<RunError> error;
    try {
      run_setup_interview(screen, system_file_system(), clock, Acting::kAsUser);
    } catch (const StopRequest& stop) {
      stopped = stop.status == 130;
    } catch (const RunError& e) {
      error = e;
    }
    EXPECT_EQ(clock.waits().size(), c.waits);
    // Had there been no wait, nothing would have been copied and the indexing below would run past
    // the end.
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[0],
              std::string(14, ' ') + "Waiting for the other HgBell in this folder to finish." + std::string(12, ' '));
    EXPECT_EQ(shown[1], c.keyboard ? std::string(14, ' ') + "The answers are kept until then; Ctrl-C gives up." +
                                         std::string(17, ' ')
                                   : std::string(80, ' '));
    // The endings exclude one another: a stop arrives as StopRequest, giving up as RunError, and
    // only a run with neither may leave hgbell.cfg. The streamed error->what() below is evaluated
    // only if its expectation fails, which is when there is an error to read.
    EXPECT_EQ(stopped, c.stop_at.has_value());
    if (c.error != nullptr) {
      ASSERT_TRUE(error.has_value());
      EXPECT_STREQ(error->what(), c.error);
    } else {
      EXPECT_FALSE(error.has_value()) << error->what();
    }
    EXPECT_EQ(dir.exists("hgbell.cfg"), c.error == nullptr && !c.stop_at) << "written only once the lock is free";
    if (dir.exists("hgbell.cfg")) {
      EXPECT_EQ(dir.read_file("hgbell.cfg"), kWritten);
    }
  }
}

}  // namespace
}  // namespace hgbell
