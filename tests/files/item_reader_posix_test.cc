/*
 * Checks which paths ItemReader agrees to open on a POSIX system. A FIFO, a folder and a device
 * are each refused with an exact message, while a symbolic link is read through unless the caller
 * passes Links::kRefuse. The bare names resolve inside the TempDir, so each test makes that first.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "base/fixed_width.h"
#include "base/run_error.h"
#include "files/item_reader.h"
#include "support/run_error_of.h"
#include "support/temp_dir.h"

namespace hgbell {
namespace {

TEST(ItemReaderPosix, OnlyARegularFileIsReadAndWithoutWaiting) {
  testing::TempDir dir;
  ASSERT_EQ(::mkfifo("fifo", 0666), 0);  // no writer: an open that waited would hang
  ASSERT_EQ(::mkdir("folder", 0777), 0);
  struct Case {
    const char* path;
    const char* cause;
  } cases[] = {
      {"fifo", "cannot open fifo: not a regular file"},
      {"folder", "cannot open folder: Is a directory"},
      {"/dev/zero", "cannot open /dev/zero: a device, not a file"},
  };
  for (const Case& c : cases) {
    const RunError error = testing::run_error_of([&] { ItemReader reader(system_file_system(), c.path); });
    EXPECT_STREQ(error.what(), c.cause);
  }
}

TEST(ItemReaderPosix, ALinkIsFollowedOnlyWhereLinksAreTaken) {
  testing::TempDir dir;
  dir.write_file("target", "\"kept\"\r\n");
  ASSERT_EQ(::symlink("target", "link"), 0);
  EXPECT_EQ(ItemReader(system_file_system(), "link").read_item(), "kept");
  EXPECT_THROW(ItemReader(system_file_system(), "link", {}, ItemReader::Links::kRefuse), RunError);
  // The refusing mode still opens a plain file, so the throw above is due to the link and not to
  // the mode.
  EXPECT_EQ(ItemReader(system_file_system(), "target", {}, ItemReader::Links::kRefuse).read_item(), "kept");
}

}  // namespace
}  // namespace hgbell
