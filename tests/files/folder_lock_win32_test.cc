#include <gtest/gtest.h>

#include <chrono>
#include <optional>

#include "base/run_error.h"
#include "files/folder_lock.h"
#include "files/item_reader.h"
#include "files/output_file.h"
#include "support/temp_dir.h"
#include "support/test_clock.h"

namespace hgbell {
namespace {

// No folder can be locked on Windows: the lock is a file that only this
// process may open, deleted as it is closed.
TEST(FolderLockWin32, TheLockFileLivesAsLongAsTheLock) {
  testing::TempDir dir;
  testing::TestClock clock;
  std::optional<FolderLock> lock;
  lock.emplace(system_file_system(), clock, std::vector<LockedFolder>{{".", "this folder"}},
               std::chrono::milliseconds(0), "cannot run in", [](const LockedFolder&) {});
  EXPECT_TRUE(dir.exists(FolderLock::kLockFileName));
  EXPECT_THROW(ItemReader(system_file_system(), FolderLock::kLockFileName), RunError)
      << "anyone else may open the lock file";
  lock.reset();
  EXPECT_FALSE(dir.exists(FolderLock::kLockFileName)) << "the lock file outlived the lock";
}

// A work file is made with CREATE_NEW: a name that is taken is refused,
// whatever is there, and its bytes stay.
TEST(FolderLockWin32, ANewWorkFileRefusesATakenName) {
  testing::TempDir dir;
  dir.write_file("hgbwname.dat", "kept");
  EXPECT_THROW(OutputFile(system_file_system(), "hgbwname.dat"), RunError);
  EXPECT_THROW(OutputFile(system_file_system(), "HGBWNAME.DAT"), RunError) << "another letter case names the same file";
  EXPECT_EQ(dir.read_file("hgbwname.dat"), "kept");
}

}  // namespace
}  // namespace hgbell
