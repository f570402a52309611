#include "files/atomic_file.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <vector>

#include "base/run_error.h"
#include "support/faulty_file_system.h"
#include "support/temp_dir.h"

namespace hgbell {
namespace {

using testing::write_through;

/// Names in the directory other than the ones given: temporary leftovers.
std::vector<std::string> other_files(const testing::TempDir& dir, std::set<std::string> known) {
  std::vector<std::string> others;
  for (const auto& entry : std::filesystem::directory_iterator(dir.path())) {
    std::string name = entry.path().filename().string();
    if (!known.count(name)) others.push_back(name);
  }
  return others;
}

TEST(AtomicFile, ReplacesTheTargetWhole) {
  testing::TempDir dir;
  dir.write_file("b.bbs", "an older, much longer bulletin\r\n");
  write_through(system_file_system(), "b.bbs", "new\r\n");
  EXPECT_EQ(dir.read_file("b.bbs"), "new\r\n");
  EXPECT_TRUE(other_files(dir, {"b.bbs"}).empty());
}

// Without the data flushed before the rename, a power cut can bring back
// an empty bulletin after the run said the new one was in place. (That the
// replacement syncs its folder after the rename, the system-call sweep
// shows: e2e/syscall_sweep.sh.)
TEST(AtomicFile, TheDataIsFlushedBeforeTheRename) {
  testing::TempDir dir;
  std::filesystem::create_directory("board");
  for (const char* path : {"b.bbs", "board/b.bbs"}) {
    SCOPED_TRACE(path);
    testing::FaultyFileSystem files;
    std::vector<std::string> steps;
    files.log_durable_steps(&steps);
    write_through(files, path, "new\r\n");
    EXPECT_EQ(steps, (std::vector<std::string>{std::string("sync ") + path, std::string("replace ") + path}));
    EXPECT_EQ(dir.read_file(path), "new\r\n");
  }
}

TEST(AtomicFile, FailuresLeaveTheOldFileAndNoTemporary) {
  struct Case {
    const char* name;
    void (*arrange)(testing::FaultyFileSystem&);
  } cases[] = {
      {"disk full at once", [](testing::FaultyFileSystem& fs) { fs.fail_writes(".hgbell-", 0); }},
      {"disk full midway", [](testing::FaultyFileSystem& fs) { fs.fail_writes(".hgbell-", 100); }},
      {"rename refused", [](testing::FaultyFileSystem& fs) { fs.fail_renames(); }},
      {"cannot create", [](testing::FaultyFileSystem& fs) { fs.fail_opens(".hgbell-"); }},
  };
  for (const Case& c : cases) {
    testing::TempDir dir;
    dir.write_file("b.bbs", "previous bulletin\r\n");
    testing::FaultyFileSystem files;
    c.arrange(files);
    EXPECT_THROW(write_through(files, "b.bbs", std::string(200000, 'x')), RunError) << c.name;
    EXPECT_EQ(dir.read_file("b.bbs"), "previous bulletin\r\n") << c.name;
    EXPECT_TRUE(other_files(dir, {"b.bbs"}).empty()) << c.name;
  }
}

TEST(AtomicFile, WithoutCommitNothingChanges) {
  testing::TempDir dir;
  dir.write_file("b.bbs", "keep\r\n");
  {
    AtomicFile file(system_file_system(), "b.bbs");
    file.out().write("half");
  }
  EXPECT_EQ(dir.read_file("b.bbs"), "keep\r\n");
  EXPECT_TRUE(other_files(dir, {"b.bbs"}).empty());
}

TEST(AtomicFile, BadTargetsAreErrors) {
  testing::TempDir dir;
  std::filesystem::create_directory("adir");
  EXPECT_THROW(AtomicFile(system_file_system(), ""), RunError);
  EXPECT_THROW(AtomicFile(system_file_system(), "missing/b.bbs"), RunError);
  EXPECT_THROW(AtomicFile(system_file_system(), "adir"), RunError);
}

// A replacement kept undoable is put back as it was (a file, or none), or
// stands where no second name can be made; either way, and once the undo is
// dropped, no second name stays beside the target.
TEST(AtomicFile, AReplacementKeptUndoableIsPutBackOrStands) {
  struct Case {
    const char* name;
    bool earlier;         // a file at the target before
    bool links;           // the file system makes hard links
    bool undo;            // put back rather than dropped
    const char* after;    // the target's contents at the end; null: none
    bool keeping = true;  // committed keeping the earlier file
  } cases[] = {
      {"put back", true, true, true, "earlier\r\n"},
      {"put back to no file", false, true, true, nullptr},
      {"no second name: the new one stays", true, false, true, "new\r\n"},
      {"dropped", true, true, false, "new\r\n"},
      {"dropped, with no earlier file", false, true, false, "new\r\n"},
      {"a plain commit is not put back", false, true, true, "new\r\n", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    testing::TempDir dir;
    if (c.earlier) dir.write_file("b.bbs", "earlier\r\n");
    testing::FaultyFileSystem files;
    if (!c.links) files.fail_links();
    AtomicFile file(files, "b.bbs");
    file.out().write("new\r\n");
    if (c.keeping) {
      file.commit_keeping_earlier();
    } else {
      file.commit();
    }
    EXPECT_EQ(dir.read_file("b.bbs"), "new\r\n");
    if (c.undo) {
      file.put_back_earlier();
    } else {
      EXPECT_FALSE(file.drop_earlier());
    }
    if (c.after == nullptr) {
      EXPECT_FALSE(dir.exists("b.bbs"));
    } else {
      EXPECT_EQ(dir.read_file("b.bbs"), c.after);
    }
    EXPECT_TRUE(other_files(dir, {"b.bbs"}).empty());
  }
}

// Only the exact form a replacement of the target leaves, a number after
// the prefix, is the program's: any other name in the folder is someone
// else's file, however much it looks like one.
TEST(AtomicFile, OnlyLeftoversOfTheTemporaryFormAreRemoved) {
  testing::TempDir dir;
  std::filesystem::create_directory("d");
  struct Case {
    const char* name;
    bool leftover;
  } cases[] = {
      {".B.BBS.hgbell-0", true},
      {".B.BBS.hgbell-123456", true},
      {".B.BBS.hgbell-", false},
      {".B.BBS.hgbell-12a", false},
      {".B.BBS.hgbell-7.old", false},
      {".B.BBS.hgbell- 7", false},
      {".X.BBS.hgbell-5", false},
      {"B.BBS.hgbell-3", false},
      {".B.BBS.hgbell-x5", false},
      {".B.BBS.old-5", false},
      {"B.BBS", false},
  };
  for (const Case& c : cases) dir.write_file(std::string("d/") + c.name, "x");
  const std::string fresh = AtomicFile::temporary_name("d/B.BBS");
  dir.write_file(fresh, "x");

  AtomicFile::remove_leftovers(system_file_system(), "d/B.BBS");
  for (const Case& c : cases) EXPECT_EQ(dir.exists(std::string("d/") + c.name), !c.leftover) << c.name;
  EXPECT_FALSE(dir.exists(fresh)) << "the form temporary_name gives is a leftover";
}

}  // namespace
}  // namespace hgbell
