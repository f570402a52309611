/*
 * Writes each bulletin through a symbolic link and checks that the link survives while its target
 * takes the new bytes and keeps its mode.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <string>

#include "bulletin/bulletin_writing.h"
#include "support/temp_dir.h"

namespace hgbell {
namespace {

using testing::TempDir;

using testing::BulletinWriter;
using testing::kBulletinWriters;

TEST(BulletinFilePosix, ALinkHasItsTargetReplacedAndPermissionsStay) {
  for (const BulletinWriter& writer : kBulletinWriters) {
    TempDir dir;
    std::filesystem::create_directory("display");
    dir.write_file("display/real.bbs", "old\r\n");
    // A new file under the common umask 022 gets 0644, so a replacement that lost the old mode
    // would show.
    ASSERT_EQ(::chmod("display/real.bbs", 0640), 0);
    ASSERT_EQ(::symlink("display/real.bbs", "link.bbs"), 0);
    writer.write(system_file_system(), "link.bbs");
    EXPECT_TRUE(std::filesystem::is_symlink("link.bbs")) << writer.name;
    const std::string written = dir.read_file("display/real.bbs");
    // Seven characters of @PAUSE@ and two of line end make the nine.
    EXPECT_EQ(written.substr(written.size() - 9), "@PAUSE@\r\n") << writer.name;
    struct stat info;
    ASSERT_EQ(::stat("display/real.bbs", &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0640u) << writer.name;
    // A temporary file left beside the target would make this 2.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator("display"), {}), 1) << writer.name;
  }
}

}  // namespace
}  // namespace hgbell
