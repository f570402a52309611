#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include "base/run_error.h"
#include "files/atomic_file.h"
#include "support/temp_dir.h"

namespace hgbell {
namespace {

void write_through(FileSystem& files, const std::string& path, const std::string& bytes) {
  AtomicFile file(files, path);
  file.out().write(bytes);
  file.commit();
}

TEST(AtomicFilePosix, ReplacesTheTargetWholeAndKeepsItsPermissions) {
  testing::TempDir dir;
  dir.write_file("b.bbs", "an older, much longer bulletin\r\n");
  ASSERT_EQ(::chmod("b.bbs", 0640), 0);
  write_through(system_file_system(), "b.bbs", "new\r\n");
  EXPECT_EQ(dir.read_file("b.bbs"), "new\r\n");
  struct stat info;
  ASSERT_EQ(::stat("b.bbs", &info), 0);
  EXPECT_EQ(info.st_mode & 07777, 0640u);
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator("."), {}), 1);
}

TEST(AtomicFilePosix, ALinkHasTheFileItPointsToReplaced) {
  testing::TempDir dir;
  std::filesystem::create_directory("display");
  dir.write_file("display/real.bbs", "old\r\n");
  ASSERT_EQ(::symlink("display/real.bbs", "link.bbs"), 0);
  write_through(system_file_system(), "link.bbs", "new\r\n");
  EXPECT_TRUE(std::filesystem::is_symlink("link.bbs"));
  EXPECT_EQ(dir.read_file("display/real.bbs"), "new\r\n");
}

TEST(AtomicFilePosix, ANodeThatIsNoRegularFileStays) {
  testing::TempDir dir;
  // A FIFO stands in for every node that is not a regular file (devices need root).
  ASSERT_EQ(::mkfifo("fifo", 0644), 0);
  EXPECT_THROW(AtomicFile(system_file_system(), "fifo"), RunError);
  struct stat info;
  ASSERT_EQ(::lstat("fifo", &info), 0);
  EXPECT_TRUE(S_ISFIFO(info.st_mode)) << "the FIFO was replaced";
}

}  // namespace
}  // namespace hgbell
