#include "files/folder_lock.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "base/run_error.h"
#include "support/faulty_file_system.h"
#include "support/run_error_of.h"
#include "support/temp_dir.h"
#include "support/test_clock.h"

namespace hgbell {
namespace {

using std::chrono::milliseconds;

const std::vector<LockedFolder> kThisFolder{{".", "this folder"}};

// The limit is kept by the clock's steady time, which only its waits move
// on here: the second run tries every 100 ms until 350 ms have passed.
TEST(FolderLock, ASecondRunWaitsSaysSoOnceAndGivesUpAtItsLimit) {
  testing::TempDir dir;
  testing::TestClock clock;
  int first_waits = 0;
  std::optional<FolderLock> first;
  first.emplace(system_file_system(), clock, kThisFolder, milliseconds(0), "cannot run in",
                [&](const LockedFolder&) { ++first_waits; });
  EXPECT_FALSE(first->waited());
  EXPECT_EQ(first_waits, 0);

  std::vector<std::string> waited_for;
  const RunError error = testing::run_error_of([&] {
    FolderLock second(system_file_system(), clock, kThisFolder, milliseconds(350), "cannot run in",
                      [&](const LockedFolder& folder) { waited_for.push_back(folder.path); });
  });
  EXPECT_STREQ(error.what(), "cannot run in this folder: another hgbell run in this folder has not finished");
  EXPECT_EQ(waited_for, std::vector<std::string>{"."});
  EXPECT_EQ(clock.waits(), std::vector<milliseconds>(4, milliseconds(100)));

  // Once the first run is gone, the folder is free again at once.
  first.reset();
  FolderLock third(system_file_system(), clock, kThisFolder, milliseconds(0), "cannot run in",
                   [&](const LockedFolder&) { ++first_waits; });
  EXPECT_FALSE(third.waited());
  EXPECT_EQ(first_waits, 0);
  EXPECT_EQ(clock.waits().size(), 4u) << "a free folder is taken without a wait";
}

// Each case: the wait at which the first run lets go, or a stop comes.
TEST(FolderLock, AWaitEndsWhenTheLockIsFreedOrAStopComes) {
  struct Case {
    const char* what;
    int freed_at;                // -1: never
    std::optional<int> stop_at;  // the wait that finds a stop of status 130
    bool taken;
    std::size_t waits;
  };
  const Case cases[] = {
      {"freed before the first retry", 0, std::nullopt, true, 1},
      {"freed at the fifth", 4, std::nullopt, true, 5},
      {"a stop at the third", -1, 2, false, 3},
      {"a stop as it is freed", 1, 1, false, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    testing::TempDir dir;
    testing::TestClock clock;
    std::optional<FolderLock> first;
    first.emplace(system_file_system(), clock, kThisFolder, milliseconds(0), "cannot run in",
                  [](const LockedFolder&) {});
    clock.script([&](int wait) -> std::optional<int> {
      if (wait == c.freed_at) first.reset();
      if (c.stop_at && wait == *c.stop_at) return 130;
      return std::nullopt;
    });
    std::optional<FolderLock> second;
    try {
      second.emplace(system_file_system(), clock, kThisFolder, kOtherRunWait, "cannot run in",
                     [](const LockedFolder&) {});
      EXPECT_TRUE(c.taken);
      EXPECT_TRUE(second->waited());
    } catch (const StopRequest& stop) {
      EXPECT_FALSE(c.taken);
      EXPECT_EQ(stop.status, 130);
    }
    EXPECT_EQ(clock.waits().size(), c.waits);
    // A stopped wait has let go of what it took: the folder is free again.
    second.reset();
    first.reset();
    EXPECT_FALSE(
        FolderLock(system_file_system(), clock, kThisFolder, milliseconds(0), "cannot run in", [](const LockedFolder&) {
        }).waited());
  }
}

// The bulletins' folder is often the current one, under another spelling:
// one process locking a folder twice would wait for itself.
TEST(FolderLock, OneFolderUnderManySpellingsIsLockedOnce) {
  testing::TempDir dir;
  std::filesystem::create_directory("sub");
  std::filesystem::create_directory("other");
  const std::vector<LockedFolder> folders{
      {".", "this folder"},    {"sub/..", "the folder sub/.."}, {"other", "the folder other"},
      {"./", "the folder ./"}, {"other/", "the folder other/"}, {"missing", "the folder missing"}};
  std::optional<FolderLock> run;
  testing::TestClock clock;
  run.emplace(system_file_system(), clock, folders, milliseconds(0), "cannot run in", [](const LockedFolder&) {});
  EXPECT_FALSE(run->waited());
  EXPECT_TRUE(run->unlocked().empty());

  // Each of them is held against another run, whatever it calls it.
  for (const LockedFolder& folder : {LockedFolder{"sub/..", "the folder sub/.."}, LockedFolder{"other/.", "other"}}) {
    SCOPED_TRACE(folder.path);
    EXPECT_THROW(
        FolderLock(system_file_system(), clock, {folder}, milliseconds(0), "cannot run in", [](const LockedFolder&) {}),
        RunError);
  }
  run.reset();
  FolderLock again(system_file_system(), clock, {{"other/.", "other"}}, milliseconds(0), "cannot run in",
                   [](const LockedFolder&) {});
  EXPECT_FALSE(again.waited());
}

/// The real file system, telling the order in which folders are locked.
class LockOrder : public testing::FaultyFileSystem {
 public:
  FolderLocking lock_folder(const std::string& folder, const std::string& label) override {
    order.push_back(folder);
    return FaultyFileSystem::lock_folder(folder, label);
  }
  std::vector<std::string> order;
};

// Two runs that each name the other's folder as their bulletins' folder
// take their locks in the same order, so that neither holds what the other
// waits for.
TEST(FolderLock, FoldersAreLockedInOneOrderWhateverOrderTheyAreNamedIn) {
  testing::TempDir dir;
  std::filesystem::create_directory("node1");
  std::filesystem::create_directory("node2");
  LockOrder one;
  LockOrder two;
  testing::TestClock clock;
  {
    FolderLock first(one, clock, {{"node1", "node1"}, {"node2", "node2"}}, milliseconds(0), "cannot run in",
                     [](const LockedFolder&) {});
  }
  {
    FolderLock second(two, clock, {{"node2", "node2"}, {"node1", "node1"}}, milliseconds(0), "cannot run in",
                      [](const LockedFolder&) {});
  }
  ASSERT_EQ(one.order.size(), 2u);
  EXPECT_EQ(one.order, two.order);
}

/// LockOrder, with folders whose identities the test gives, in an order
/// other than that of their names.
class GivenIdentities : public LockOrder {
 public:
  void show_identities(const std::map<std::string, std::uint64_t>& identities) {
    for (const auto& [path, file] : identities) show_identity(path, FileId{1, file});
  }
};

// The one order is that of the folders' identities, whatever they are
// called: each run may spell a folder its own way.
TEST(FolderLock, TheOrderIsThatOfTheFoldersIdentitiesNotOfTheirNames) {
  testing::TempDir dir;
  for (const char* name : {"a", "b", "c"}) std::filesystem::create_directory(name);
  const std::vector<std::vector<LockedFolder>> namings{
      {{"a", "a"}, {"b", "b"}, {"c", "c"}}, {{"c", "c"}, {"b", "b"}, {"a", "a"}}, {{"b", "b"}, {"a", "a"}, {"c", "c"}}};
  for (const std::vector<LockedFolder>& folders : namings) {
    SCOPED_TRACE("first named: " + folders.front().path);
    GivenIdentities files;
    files.show_identities({{"a", 30}, {"b", 10}, {"c", 20}});
    testing::TestClock clock;
    {
      FolderLock run(files, clock, folders, milliseconds(0), "cannot run in", [](const LockedFolder&) {});
    }
    EXPECT_EQ(files.order, (std::vector<std::string>{"b", "c", "a"}));
  }
}

}  // namespace
}  // namespace hgbell
