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

namespace hgbell {
namespace {

using std::chrono::milliseconds;

const std::vector<LockedFolder> kThisFolder{{".", "this folder"}};

TEST(FolderLock, ASecondRunWaitsSaysSoOnceAndGivesUpAtItsLimit) {
  testing::TempDir dir;
  int first_waits = 0;
  std::optional<FolderLock> first;
  first.emplace(system_file_system(), kThisFolder, milliseconds(0), [&](const LockedFolder&) { ++first_waits; });
  EXPECT_FALSE(first->waited());
  EXPECT_EQ(first_waits, 0);

  std::vector<std::string> waited_for;
  const RunError error = testing::run_error_of([&] {
    FolderLock second(system_file_system(), kThisFolder, milliseconds(350),
                      [&](const LockedFolder& folder) { waited_for.push_back(folder.path); });
  });
  EXPECT_STREQ(error.what(), "cannot run in this folder: another hgbell run in this folder has not finished");
  EXPECT_EQ(waited_for, std::vector<std::string>{"."});

  // Once the first run is gone, the folder is free again at once.
  first.reset();
  FolderLock third(system_file_system(), kThisFolder, milliseconds(0), [&](const LockedFolder&) { ++first_waits; });
  EXPECT_FALSE(third.waited());
  EXPECT_EQ(first_waits, 0);
}

TEST(FolderLock, ALockThatIsFreedWhileWaitingIsTaken) {
  testing::TempDir dir;
  std::optional<FolderLock> first;
  first.emplace(system_file_system(), kThisFolder, milliseconds(0), [](const LockedFolder&) {});
  // The waiting is told to the screen: there, the other run ends.
  FolderLock second(system_file_system(), kThisFolder, milliseconds(5000), [&](const LockedFolder&) { first.reset(); });
  EXPECT_TRUE(second.waited());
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
  run.emplace(system_file_system(), folders, milliseconds(0), [](const LockedFolder&) {});
  EXPECT_FALSE(run->waited());
  EXPECT_TRUE(run->unlocked().empty());

  // Each of them is held against another run, whatever it calls it.
  for (const LockedFolder& folder : {LockedFolder{"sub/..", "the folder sub/.."}, LockedFolder{"other/.", "other"}}) {
    SCOPED_TRACE(folder.path);
    EXPECT_THROW(FolderLock(system_file_system(), {folder}, milliseconds(0), [](const LockedFolder&) {}), RunError);
  }
  run.reset();
  FolderLock again(system_file_system(), {{"other/.", "other"}}, milliseconds(0), [](const LockedFolder&) {});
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
  {
    FolderLock first(one, {{"node1", "node1"}, {"node2", "node2"}}, milliseconds(0), [](const LockedFolder&) {});
  }
  {
    FolderLock second(two, {{"node2", "node2"}, {"node1", "node1"}}, milliseconds(0), [](const LockedFolder&) {});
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
    {
      FolderLock run(files, folders, milliseconds(0), [](const LockedFolder&) {});
    }
    EXPECT_EQ(files.order, (std::vector<std::string>{"b", "c", "a"}));
  }
}

}  // namespace
}  // namespace hgbell
