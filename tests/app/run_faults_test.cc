// Whole runs (and setup) on a disk that fails: full, refusing an open or a
// rename, losing a directory, failing a read. Whatever fails, the run ends
// on the error screen with status 1, hgbell.cfg and the user file keep
// their bytes, every bulletin not yet replaced keeps its earlier bytes, and
// no temporary file is left. Failures are injected through the file-system
// seam, since the tests may run as root, for whom permission bits stop
// nothing.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "app/program.h"
#include "board/work_files.h"
#include "scan/record_builder.h"
#include "support/bulletin_shape.h"
#include "support/faulty_file_system.h"
#include "support/screen_model.h"
#include "support/temp_dir.h"
#include "support/test_clock.h"

namespace hgbell {
namespace {

using testing::BulletinKind;
using testing::FaultyFileSystem;
using testing::RecordBuilder;
using testing::TempDir;
using testing::TestClock;

const std::string kEarlierMono = "earlier MONO\r\n";
const std::string kEarlierAnsi = "earlier ANSI\r\n";
const std::string kEarlierConfig =
    "\"Faulty BBS\"\r\n\"Sid Sysop\"\r\n\"Sid\"\r\n\"Cora Cosysop\"\r\n\"Cora\"\r\n"
    "\"USERS.DAT\"\r\n\"mono/RECENT.BBS\"\r\n\"ansi/RECENT.ANS\"\r\n\"R\"\r\n\"Y\"\r\n";

/// Three of today's callers (03/05/24) and one of yesterday's.
std::string user_file() {
  return RecordBuilder()
             .real_name("JOHN SMITH")
             .location("DALLAS, TX")
             .first_call("03/05/24")
             .last_call("03/05/24 14:23")
             .calls_today(2)
             .bytes() +
         RecordBuilder()
             .real_name("MARY JONES")
             .location("YORK")
             .first_call("01/02/20")
             .last_call("03/05/24 09:05")
             .calls_today(1)
             .bytes() +
         RecordBuilder()
             .real_name("OLD CALLER")
             .location("LEEDS")
             .first_call("01/02/20")
             .last_call("03/04/24 23:59")
             .calls_today(1)
             .bytes() +
         RecordBuilder()
             .real_name("SAM LATE")
             .location("HULL")
             .first_call("03/05/24")
             .last_call("03/05/24 23:10")
             .calls_today(3)
             .bytes();
}

class RunFaults : public ::testing::Test {
 protected:
  void SetUp() override {
    clock_.set(TestClock::at(2024, 3, 5, 12));
    std::filesystem::create_directory("mono");
    std::filesystem::create_directory("ansi");
    dir_.write_file("hgbell.cfg", kEarlierConfig);
    dir_.write_file("USERS.DAT", user_file());
    dir_.write_file("mono/RECENT.BBS", kEarlierMono);
    dir_.write_file("ansi/RECENT.ANS", kEarlierAnsi);
  }

  int run(FileSystem& files, std::string_view tail = "") {
    return run_program(choose_mode(tail), screen_, files, clock_);
  }

  /// The error screen, with a cause that names `cause_part`.
  void expect_error_screen(const std::string& cause_part) {
    EXPECT_EQ(screen_.text_at(13, 18, 6), "ERROR:");
    EXPECT_EQ(screen_.text_at(13, 25, 40), "Please check HGBELL.CFG file for errors.");
    ASSERT_TRUE(screen_.reported_cause().has_value());
    EXPECT_NE(screen_.reported_cause()->find(cause_part), std::string::npos) << *screen_.reported_cause();
  }

  /// Files that must never change, and no temporary file anywhere below.
  void expect_untouched_and_clean() {
    EXPECT_EQ(dir_.read_file("hgbell.cfg"), kEarlierConfig);
    EXPECT_EQ(dir_.read_file("USERS.DAT"), user_file());
    for (const auto& entry : std::filesystem::recursive_directory_iterator(dir_.path())) {
      EXPECT_EQ(entry.path().filename().string().find(".hgbell-"), std::string::npos) << entry.path();
    }
  }

  void expect_complete_mono() {
    const testing::BulletinShape shape =
        testing::inspect_bulletin(dir_.read_file("mono/RECENT.BBS"), BulletinKind::kMono, "Faulty BBS", "R");
    EXPECT_TRUE(shape.ok()) << shape.problem;
    EXPECT_EQ(shape.rows, 3);
  }

  TempDir dir_;
  ScreenModel screen_;
  TestClock clock_;
};

TEST_F(RunFaults, TheUnfailingRunWritesBothBulletins) {
  // The baseline the failing runs below depart from.
  FaultyFileSystem files;
  ASSERT_EQ(run(files), kExitSuccess) << screen_.reported_cause().value_or("");
  expect_complete_mono();
  const testing::BulletinShape ansi =
      testing::inspect_bulletin(dir_.read_file("ansi/RECENT.ANS"), BulletinKind::kAnsi, "Faulty BBS", "R");
  EXPECT_TRUE(ansi.ok()) << ansi.problem;
  expect_untouched_and_clean();
}

// The scan reads the date once, and every later step takes that date from
// it: a clock that turns midnight once the scan has read it changes no
// byte of the bulletins (the caller table's Y marks among them).
TEST_F(RunFaults, TheDateTurningAfterTheScanHasReadItChangesNothing) {
  clock_.set(TestClock::at(2024, 3, 5, 23, 59, 59));
  FaultyFileSystem steady;
  ASSERT_EQ(run(steady), kExitSuccess) << screen_.reported_cause().value_or("");
  const std::string mono = dir_.read_file("mono/RECENT.BBS");
  const std::string ansi = dir_.read_file("ansi/RECENT.ANS");
  const testing::BulletinShape shape = testing::inspect_bulletin(mono, BulletinKind::kMono, "Faulty BBS", "R");
  ASSERT_EQ(shape.row_texts.size(), 3u);
  // The comparison below means something only with callers marked new.
  EXPECT_NE(std::count_if(shape.row_texts.begin(), shape.row_texts.end(),
                          [](const std::string& row) { return row.find("JOHN SMITH") == 1 && row[59] == 'Y'; }),
            0);

  SetUp();
  clock_.set(TestClock::at(2024, 3, 5, 23, 59, 59));
  FaultyFileSystem turning;
  // The scan's first work file is made after its reading of the clock.
  turning.before_open("hgbwname.dat", [&] { clock_.set(TestClock::at(2024, 3, 6, 0, 0, 1)); });
  ASSERT_EQ(run(turning), kExitSuccess) << screen_.reported_cause().value_or("");
  EXPECT_EQ(dir_.read_file("mono/RECENT.BBS"), mono);
  EXPECT_EQ(dir_.read_file("ansi/RECENT.ANS"), ansi);
}

/// The real file system, recording each file removed and each rename.
class RecordingFileSystem : public FaultyFileSystem {
 public:
  bool remove(const std::string& path) override {
    const bool removed = FaultyFileSystem::remove(path);
    if (removed) events.push_back("remove " + path);
    return removed;
  }
  void replace(const std::string& from, const std::string& to, const std::string& label) override {
    FaultyFileSystem::replace(from, to, label);
    events.push_back("replace " + to);
  }
  std::vector<std::string> events;
};

// Once the new pair is in place, nothing may be left that could still fail
// the run: every work file is gone before either bulletin is renamed.
TEST_F(RunFaults, TheWorkFilesAreDeletedBeforeTheBulletinsTakeTheirPlaces) {
  RecordingFileSystem files;
  ASSERT_EQ(run(files), kExitSuccess) << screen_.reported_cause().value_or("");
  const auto first_rename = std::find_if(files.events.begin(), files.events.end(), [](const std::string& event) {
    return event.rfind("replace ", 0) == 0 && event.find("RECENT.") != std::string::npos;
  });
  ASSERT_NE(first_rename, files.events.end());
  const std::vector<std::string> before(files.events.begin(), first_rename);
  for (const char* name : work_files::kAll) {
    EXPECT_NE(std::find(before.begin(), before.end(), std::string("remove ") + name), before.end())
        << name << " is not deleted before the first bulletin is renamed into place";
  }
}

struct WorkFileFault {
  const char* file;
  bool open_fails;  // otherwise its writes fail: a full disk
};

void PrintTo(const WorkFileFault& fault, std::ostream* out) {
  *out << fault.file << (fault.open_fails ? " cannot be opened" : " on a full disk");
}

class WorkFileFaults : public RunFaults, public ::testing::WithParamInterface<WorkFileFault> {};

TEST_P(WorkFileFaults, EndOnTheErrorScreenWithBothBulletinsKept) {
  FaultyFileSystem files;
  if (GetParam().open_fails) {
    files.fail_opens(GetParam().file, EACCES);
  } else {
    files.fail_writes(GetParam().file, 0, ENOSPC);
  }
  EXPECT_EQ(run(files), kExitError);
  expect_error_screen(GetParam().file);
  EXPECT_EQ(dir_.read_file("mono/RECENT.BBS"), kEarlierMono);
  EXPECT_EQ(dir_.read_file("ansi/RECENT.ANS"), kEarlierAnsi);
  expect_untouched_and_clean();
}

INSTANTIATE_TEST_SUITE_P(EveryWorkFile, WorkFileFaults,
                         ::testing::Values(WorkFileFault{"hgbwname.dat", false}, WorkFileFault{"hgbwloca.dat", false},
                                           WorkFileFault{"hgbwcalf.dat", false}, WorkFileFault{"hgbwcalt.dat", false},
                                           WorkFileFault{"hgbwcall.dat", false}, WorkFileFault{"hgbwout.dat", false},
                                           WorkFileFault{"hgbwsort.dat", false}, WorkFileFault{"hgbwname.dat", true},
                                           WorkFileFault{"hgbwcall.dat", true}, WorkFileFault{"hgbwout.dat", true},
                                           WorkFileFault{"hgbwsort.dat", true}),
                         [](const auto& instance) {
                           std::string name = instance.param.file;
                           return name.substr(0, name.find('.')) + (instance.param.open_fails ? "Open" : "Write");
                         });

struct BulletinFault {
  const char* name;
  std::function<void(FaultyFileSystem&)> inject;
  const char* cause;
  // Only where the file system cannot keep the earlier MONO bulletin under
  // a second name does a failing last rename leave the new one in place.
  bool mono_replaced;
};

void PrintTo(const BulletinFault& fault, std::ostream* out) {
  *out << fault.name;
}

class BulletinFaults : public RunFaults, public ::testing::WithParamInterface<BulletinFault> {};

TEST_P(BulletinFaults, KeepEveryBulletinNotYetReplaced) {
  FaultyFileSystem files;
  GetParam().inject(files);
  EXPECT_EQ(run(files), kExitError);
  expect_error_screen(GetParam().cause);
  if (GetParam().mono_replaced) {
    expect_complete_mono();
  } else {
    EXPECT_EQ(dir_.read_file("mono/RECENT.BBS"), kEarlierMono);
  }
  EXPECT_EQ(dir_.read_file("ansi/RECENT.ANS"), kEarlierAnsi);
  expect_untouched_and_clean();
}

const BulletinFault kBulletinFaults[] = {
    {"MonoDiskFullAtOnce", [](FaultyFileSystem& f) { f.fail_writes("RECENT.BBS", 0); }, "mono/RECENT.BBS", false},
    {"MonoDiskFullMidway", [](FaultyFileSystem& f) { f.fail_writes("RECENT.BBS", 300); }, "mono/RECENT.BBS", false},
    {"MonoDiskFullOnFlush", [](FaultyFileSystem& f) { f.fail_syncs("RECENT.BBS"); }, "mono/RECENT.BBS", false},
    {"MonoRenameFails", [](FaultyFileSystem& f) { f.fail_renames_to("RECENT.BBS", EXDEV); }, "mono/RECENT.BBS", false},
    {"MonoTemporaryCannotBeOpened", [](FaultyFileSystem& f) { f.fail_opens(".RECENT.BBS.hgbell-", EACCES); },
     "mono/RECENT.BBS", false},
    {"AnsiDiskFullAtOnce", [](FaultyFileSystem& f) { f.fail_writes("RECENT.ANS", 0); }, "ansi/RECENT.ANS", false},
    {"AnsiDiskFullMidway", [](FaultyFileSystem& f) { f.fail_writes("RECENT.ANS", 300); }, "ansi/RECENT.ANS", false},
    {"AnsiDiskFullOnFlush", [](FaultyFileSystem& f) { f.fail_syncs("RECENT.ANS"); }, "ansi/RECENT.ANS", false},
    {"AnsiRenameFails", [](FaultyFileSystem& f) { f.fail_renames_to("RECENT.ANS", EIO); }, "ansi/RECENT.ANS", false},
    {"AnsiRenameFailsWithoutHardLinks",
     [](FaultyFileSystem& f) {
       f.fail_links();
       f.fail_renames_to("RECENT.ANS", EIO);
     },
     "ansi/RECENT.ANS", true},
};

INSTANTIATE_TEST_SUITE_P(Both, BulletinFaults, ::testing::ValuesIn(kBulletinFaults),
                         [](const auto& instance) { return std::string(instance.param.name); });

// The earlier MONO bulletin's second name may refuse to go, as on Windows
// where the BBS holds the bulletin open or it is read-only. That never
// hides why the pair was not replaced, nor fails a pair that was: the
// status says which pair stands, and the next run removes the name.
struct KeptNameFault {
  const char* name;
  int rename_error;  // of the MONO bulletin's replacement; 0: it succeeds
  int status;
  const char* said;  // the cause, or the warning on the screen
};

void PrintTo(const KeptNameFault& fault, std::ostream* out) {
  *out << fault.name;
}

class KeptNameFaults : public RunFaults, public ::testing::WithParamInterface<KeptNameFault> {};

TEST_P(KeptNameFaults, TheStatusTellsWhichPairStands) {
  const KeptNameFault& c = GetParam();
  FaultyFileSystem files;
  files.fail_removes(".RECENT.BBS.hgbell-", c.rename_error != 0 ? c.rename_error : EACCES);
  if (c.rename_error != 0) files.fail_renames_to("mono/RECENT.BBS", c.rename_error);
  ASSERT_EQ(run(files), c.status) << screen_.reported_cause().value_or("");
  if (c.status == kExitError) {
    EXPECT_EQ(screen_.reported_cause().value_or(""), c.said);
    EXPECT_EQ(dir_.read_file("mono/RECENT.BBS"), kEarlierMono);
    EXPECT_EQ(dir_.read_file("ansi/RECENT.ANS"), kEarlierAnsi);
  } else {
    expect_complete_mono();
    EXPECT_NE(dir_.read_file("ansi/RECENT.ANS"), kEarlierAnsi);
    // The warning's rows as one text, its blanks where it was broken made one.
    std::string shown;
    for (int row = 20; row <= 25; ++row) {
      for (char cell : screen_.row_text(row) + " ") {
        if (cell != ' ' || (!shown.empty() && shown.back() != ' ')) shown += cell;
      }
    }
    EXPECT_NE(shown.find(c.said), std::string::npos) << shown;
    EXPECT_NE(shown.find("the next run removes it"), std::string::npos) << shown;
  }
  bool left = false;
  for (const auto& entry : std::filesystem::directory_iterator("mono")) {
    left = left || entry.path().filename().string().rfind(".RECENT.BBS.hgbell-", 0) == 0;
  }
  EXPECT_TRUE(left) << "the fault did not keep the second name";

  SetUp();
  FaultyFileSystem sound;
  ASSERT_EQ(run(sound), kExitSuccess) << screen_.reported_cause().value_or("");
  expect_untouched_and_clean();
}

INSTANTIATE_TEST_SUITE_P(MonoBulletin, KeptNameFaults,
                         ::testing::Values(KeptNameFault{"HeldOpen", EBUSY, kExitError,
                                                         "cannot replace mono/RECENT.BBS: Device or resource busy"},
                                           KeptNameFault{"ReadOnly", EACCES, kExitError,
                                                         "cannot replace mono/RECENT.BBS: Permission denied"},
                                           KeptNameFault{"KeptNameStaysOnceBothAreNew", 0, kExitSuccess,
                                                         "cannot delete mono/.RECENT.BBS.hgbell-"}),
                         [](const auto& instance) { return std::string(instance.param.name); });

TEST_F(RunFaults, AFailingLastRenameWithNoEarlierMonoBulletinLeavesNone) {
  std::filesystem::remove("mono/RECENT.BBS");
  FaultyFileSystem files;
  files.fail_renames_to("RECENT.ANS", EIO);
  EXPECT_EQ(run(files), kExitError);
  expect_error_screen("ansi/RECENT.ANS");
  EXPECT_FALSE(dir_.exists("mono/RECENT.BBS"));
  EXPECT_EQ(dir_.read_file("ansi/RECENT.ANS"), kEarlierAnsi);
  expect_untouched_and_clean();
}

// A bulletin's directory vanishes during the run (moved away with its
// bulletin, as a careless clean-up would): that bulletin cannot be made, the
// one elsewhere is untouched, and the moved bulletin is the earlier one.
struct VanishingDirectory {
  const char* name;
  const char* trigger;  // the open just before which it goes
  const char* directory;
  const char* bulletin;  // its name inside that directory
};

void PrintTo(const VanishingDirectory& c, std::ostream* out) {
  *out << c.name;
}

class VanishingDirectories : public RunFaults, public ::testing::WithParamInterface<VanishingDirectory> {};

TEST_P(VanishingDirectories, EndOnTheErrorScreen) {
#ifdef _WIN32
  GTEST_SKIP() << "a folder cannot be removed on Windows while a run holds its lock file";
#endif
  const VanishingDirectory& c = GetParam();
  const std::string path = std::string(c.directory) + "/" + c.bulletin;
  const std::string earlier = dir_.read_file(path);
  FaultyFileSystem files;
  files.before_open(c.trigger, [&] {
    std::filesystem::rename(path, "moved-away");
    std::filesystem::remove_all(c.directory);
  });
  EXPECT_EQ(run(files), kExitError);
  expect_error_screen(path);
  EXPECT_FALSE(dir_.exists(c.directory));
  EXPECT_EQ(dir_.read_file("moved-away"), earlier);
  // Neither bulletin is replaced before both are ready.
  if (std::string(c.directory) == "ansi") {
    EXPECT_EQ(dir_.read_file("mono/RECENT.BBS"), kEarlierMono);
  } else {
    EXPECT_EQ(dir_.read_file("ansi/RECENT.ANS"), kEarlierAnsi);
  }
  expect_untouched_and_clean();
}

INSTANTIATE_TEST_SUITE_P(
    Bulletins, VanishingDirectories,
    ::testing::Values(VanishingDirectory{"MonoBeforeItIsWritten", "hgbwsort.dat", "mono", "RECENT.BBS"},
                      VanishingDirectory{"AnsiWhileMonoIsWritten", ".RECENT.BBS.hgbell-", "ansi", "RECENT.ANS"}),
    [](const auto& instance) { return std::string(instance.param.name); });

TEST_F(RunFaults, AReadErrorOfTheUserFileEndsTheRun) {
  FaultyFileSystem files;
  files.fail_reads("USERS.DAT", EIO);
  EXPECT_EQ(run(files), kExitError);
  expect_error_screen("USERS.DAT");
  expect_error_screen(std::strerror(EIO));
  EXPECT_EQ(dir_.read_file("mono/RECENT.BBS"), kEarlierMono);
  EXPECT_EQ(dir_.read_file("ansi/RECENT.ANS"), kEarlierAnsi);
  expect_untouched_and_clean();
}

TEST_F(RunFaults, AReadErrorOfTheConfigurationEndsTheRunBeforeTheScan) {
  FaultyFileSystem files;
  files.fail_reads("hgbell.cfg", EIO);
  EXPECT_EQ(run(files), kExitError);
  expect_error_screen("hgbell.cfg");
  EXPECT_FALSE(dir_.exists("hgbwname.dat"));
  expect_untouched_and_clean();
}

// Setup writes hgbell.cfg the same way: all or nothing.
struct SetupFault {
  const char* name;
  std::function<void(FaultyFileSystem&)> inject;
};

void PrintTo(const SetupFault& fault, std::ostream* out) {
  *out << fault.name;
}

class SetupFaults : public RunFaults, public ::testing::WithParamInterface<SetupFault> {};

TEST_P(SetupFaults, KeepTheEarlierConfiguration) {
  FaultyFileSystem files;
  GetParam().inject(files);
  screen_.script_input({"New BBS", "New Sysop", "New", "New Co", "Co", "NEW.DAT", "NEW.BBS", "NEW.ANS", "A", "N"});
  EXPECT_EQ(run(files, "setup"), kExitError);
  expect_error_screen("hgbell.cfg");
  expect_untouched_and_clean();
}

const SetupFault kSetupFaults[] = {
    {"DiskFullAtOnce", [](FaultyFileSystem& f) { f.fail_writes("hgbell.cfg", 0); }},
    {"DiskFullMidway", [](FaultyFileSystem& f) { f.fail_writes("hgbell.cfg", 40); }},
    {"DiskFullOnFlush", [](FaultyFileSystem& f) { f.fail_syncs("hgbell.cfg"); }},
    {"RenameFails", [](FaultyFileSystem& f) { f.fail_renames_to("hgbell.cfg", EXDEV); }},
    {"TemporaryCannotBeOpened", [](FaultyFileSystem& f) { f.fail_opens(".hgbell.cfg.hgbell-", EACCES); }},
};

INSTANTIATE_TEST_SUITE_P(HgbellCfg, SetupFaults, ::testing::ValuesIn(kSetupFaults),
                         [](const auto& instance) { return std::string(instance.param.name); });

}  // namespace
}  // namespace hgbell
