/*
 * Runs bulletin replacement against real POSIX files, to pin down what becomes of permission bits,
 * symbolic links, FIFOs and ownership. Each test makes a TempDir before touching a file, and the
 * bare relative names, given to system calls as well, resolve inside it. Most replacements go
 * through write_through; the FIFO test only constructs an AtomicFile, since the refusal must come
 * that early. Where root or a foreign owner matters, one test feigns both and another needs real
 * root.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include "base/run_error.h"
#include "files/atomic_file.h"
#include "support/faulty_file_system.h"
#include "support/temp_dir.h"

namespace hgbell {
namespace {

using testing::write_through;

TEST(AtomicFilePosix, ReplacesTheTargetWholeAndKeepsItsPermissions) {
  testing::TempDir dir;
  dir.write_file("b.bbs", "an older, much longer bulletin\r\n");
  ASSERT_EQ(::chmod("b.bbs", 0640), 0);
  write_through(system_file_system(), "b.bbs", "new\r\n");
  EXPECT_EQ(dir.read_file("b.bbs"), "new\r\n");
  struct stat info;
  ASSERT_EQ(::stat("b.bbs", &info), 0);
  // The mask drops the file type from st_mode and keeps the set-ID and sticky bits beside the nine
  // permission bits.
  EXPECT_EQ(info.st_mode & 07777, 0640u);
  // Counts the names in the folder: 1 is b.bbs alone, so a leftover temporary would make it 2.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator("."), {}), 1);
}

TEST(AtomicFilePosix, ALinkHasTheFileItPointsToReplaced) {
  testing::TempDir dir;
  std::filesystem::create_directory("display");
  dir.write_file("display/real.bbs", "old\r\n");
  ASSERT_EQ(::symlink("display/real.bbs", "link.bbs"), 0);
  write_through(system_file_system(), "link.bbs", "new\r\n");
  // A rename onto the link's own name would leave a regular file here and the old bytes in
  // display/real.bbs.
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

// Root follows only its own links: another user's could aim the
// replacement at any file of the system. A user's own run follows any.
TEST(AtomicFilePosix, AsRootAnotherUsersLinkIsNotFollowed) {
  testing::TempDir dir;
  std::filesystem::create_directory("display");
  dir.write_file("display/real.bbs", "old\r\n");
  ASSERT_EQ(::symlink("display/real.bbs", "link.bbs"), 0);
  // Makes a chain, first.bbs to link.bbs to display/real.bbs, so the last case meets the foreign
  // link only at the second step.
  ASSERT_EQ(::symlink("link.bbs", "first.bbs"), 0);
  const std::string refused = "another user's symbolic link, which root does not follow";
  struct Case {
    const char* path;
    bool root;
    std::uint32_t link_owner;
    std::string error;  // none: the link is followed
  } cases[] = {
      {"link.bbs", true, 0, ""},
      {"link.bbs", false, 1000, ""},
      {"link.bbs", true, 1000, "cannot create link.bbs: it is " + refused},
      {"first.bbs", true, 1000, "cannot create first.bbs: it leads to link.bbs, " + refused},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.path) + (c.root ? " as root" : " as a user") + ", owner " +
                 std::to_string(c.link_owner));
    // Put back for each case, as a followed link leaves the new bytes there and a refused one is
    // checked against the old.
    dir.write_file("display/real.bbs", "old\r\n");
    testing::FaultyFileSystem files;
    // Only the reported owner changes, so the root cases need no privileges.
    files.show_owner("link.bbs", c.link_owner);
    const Acting acting = c.root ? Acting::kAsRoot : Acting::kAsUser;
    if (c.error.empty()) {
      write_through(files, c.path, "new\r\n", acting);
      EXPECT_EQ(dir.read_file("display/real.bbs"), "new\r\n");
      continue;
    }
    try {
      write_through(files, c.path, "new\r\n", acting);
      ADD_FAILURE() << "the link was followed";
    } catch (const RunError& error) {
      EXPECT_EQ(std::string(error.what()), c.error);
    }
    EXPECT_EQ(dir.read_file("display/real.bbs"), "old\r\n");
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator("display"), {}), 1) << "a temporary file was left";
  }
}

// The replacement takes the earlier file's owner and group before its
// permission bits, which a change of owner clears (set-user-ID among them).
TEST(AtomicFilePosix, AsRootAReplacementKeepsTheOwnerAndGroup) {
  if (::geteuid() != 0) GTEST_SKIP() << "only root may give a file to another user";
  testing::TempDir dir;
  struct Case {
    uid_t owner;
    gid_t group;
    mode_t mode;
  } cases[] = {{65534, 65534, 0600}, {65534, 0, 0640}, {0, 65534, 0660}, {65534, 65534, 04750}};
  for (const Case& c : cases) {
    // The mode is traced in decimal: 0640 shows as 416.
    SCOPED_TRACE(std::to_string(c.owner) + ":" + std::to_string(c.group) + " " + std::to_string(c.mode));
    dir.write_file("b.bbs", "old\r\n");
    ASSERT_EQ(::chown("b.bbs", c.owner, c.group), 0);
    // Must come after chown, which would clear the set-user-ID bit of 04750 and leave 0750 to
    // compare with.
    ASSERT_EQ(::chmod("b.bbs", c.mode), 0);
    write_through(system_file_system(), "b.bbs", "new\r\n");
    EXPECT_EQ(dir.read_file("b.bbs"), "new\r\n");
    struct stat info;
    ASSERT_EQ(::stat("b.bbs", &info), 0);
    EXPECT_EQ(info.st_uid, c.owner);
    EXPECT_EQ(info.st_gid, c.group);
    EXPECT_EQ(info.st_mode & 07777, c.mode);
  }
}

}  // namespace
}  // namespace hgbell
