/*
 * Runs the MONO and ANSI writers against failing disks and unusable paths, and checks that a
 * bulletin is replaced whole or not at all. Each pass has its own temporary directory, which is
 * also the current one, so the relative paths land in it. After a failure the tests look at the
 * error, at the old file's bytes and at the names left in the directory.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "base/run_error.h"
#include "bulletin/ansi_bulletin.h"
#include "bulletin/bulletin_writing.h"
#include "bulletin/mono_bulletin.h"
#include "support/faulty_file_system.h"
#include "support/run_error_of.h"
#include "support/screen_model.h"
#include "support/temp_dir.h"

namespace hgbell {
namespace {

using testing::FaultyFileSystem;
using testing::TempDir;

/// Names in a directory, to show no temporary file is left behind.
std::vector<std::string> names_in(const std::string& directory) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(directory)) {
    names.push_back(entry.path().filename().string());
  }
  // A directory iterator promises no order, so the names are sorted to make lists comparable.
  std::sort(names.begin(), names.end());
  return names;
}

using testing::BulletinWriter;
using testing::kBulletinWriters;

TEST(BulletinFile, AFailedWriteLeavesTheOldBulletinAndNoTemporaryFile) {
  for (const BulletinWriter& writer : kBulletinWriters) {
    TempDir dir;
    std::filesystem::create_directory("display");
    const std::string old = "yesterday's bulletin\r\n";
    dir.write_file("display/recent.bbs", old);
    FaultyFileSystem disk_full;
    disk_full.fail_writes("display/", 0, ENOSPC);
    const RunError error = testing::run_error_of([&] { writer.write(disk_full, "display/recent.bbs"); });
    // Only the start of the system's message is looked for; the rest of its wording is left open.
    EXPECT_NE(std::string(error.what()).find(": No space"), std::string::npos) << writer.name << ": " << error.what();
    EXPECT_EQ(dir.read_file("display/recent.bbs"), old) << writer.name;
    EXPECT_EQ(names_in("display"), std::vector<std::string>{"recent.bbs"}) << writer.name;

    // Half way through: the old file still stands whole.
    FaultyFileSystem midway;
    // A new file system object, so that this failure does not depend on what the first one has
    // already counted.
    midway.fail_writes("display/", 200, ENOSPC);
    EXPECT_THROW(writer.write(midway, "display/recent.bbs"), RunError) << writer.name;
    EXPECT_EQ(dir.read_file("display/recent.bbs"), old) << writer.name;
    EXPECT_EQ(names_in("display"), std::vector<std::string>{"recent.bbs"}) << writer.name;
  }
}

TEST(BulletinFile, AMissingDirectoryOrAnEmptyPathIsARunError) {
  for (const BulletinWriter& writer : kBulletinWriters) {
    TempDir dir;
    EXPECT_THROW(writer.write(system_file_system(), "no-such-dir/recent.bbs"), RunError) << writer.name;
    EXPECT_THROW(writer.write(system_file_system(), ""), RunError) << writer.name;
    // A failed write must not create the missing folder either, so the directory has to stay
    // empty.
    EXPECT_TRUE(names_in(dir.path()).empty()) << writer.name;
  }
}

}  // namespace
}  // namespace hgbell
