#include "files/folder_lock.h"

#include <gtest/gtest.h>

#include <chrono>
#include <optional>

#include "base/run_error.h"
#include "support/run_error_of.h"
#include "support/temp_dir.h"

namespace hgbell {
namespace {

using std::chrono::milliseconds;

TEST(FolderLock, ASecondRunWaitsSaysSoOnceAndGivesUpAtItsLimit) {
  testing::TempDir dir;
  int first_waits = 0;
  std::optional<FolderLock> first;
  first.emplace(system_file_system(), milliseconds(0), [&] { ++first_waits; });
  EXPECT_FALSE(first->waited());
  EXPECT_EQ(first_waits, 0);

  int waits = 0;
  const RunError error =
      testing::run_error_of([&] { FolderLock second(system_file_system(), milliseconds(350), [&] { ++waits; }); });
  EXPECT_STREQ(error.what(), "cannot run in this folder: another hgbell run in this folder has not finished");
  EXPECT_EQ(waits, 1);

  // Once the first run is gone, the folder is free again at once.
  first.reset();
  FolderLock third(system_file_system(), milliseconds(0), [&] { ++waits; });
  EXPECT_FALSE(third.waited());
  EXPECT_EQ(waits, 1);
}

TEST(FolderLock, ALockThatIsFreedWhileWaitingIsTaken) {
  testing::TempDir dir;
  std::optional<FolderLock> first;
  first.emplace(system_file_system(), milliseconds(0), [] {});
  // The waiting is told to the screen: there, the other run ends.
  FolderLock second(system_file_system(), milliseconds(5000), [&] { first.reset(); });
  EXPECT_TRUE(second.waited());
}

}  // namespace
}  // namespace hgbell
