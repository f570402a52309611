/*
 * Checks on POSIX that a user file or bulletin path naming a FIFO, device or directory is refused
 * with an exact message. One valid configuration must pass first; each table row then puts a
 * single bad path into a copy of it, and the error text is compared.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>

#include "run/collisions.h"
#include "support/run_error_of.h"
#include "support/temp_dir.h"

namespace hgbell {
namespace {

void refuse_no_files(FileSystem& files, const Configuration& config) {
  refuse_what_is_no_file(files, config, find_run_paths(files, config, Acting::kAsUser));
}

// What is no regular file is refused before the scan, in the words its
// open or its replacement uses, and is left as it was.
TEST(NoFilesPosix, AUserFileOrBulletinThatIsNoFileIsRefusedBeforeTheRun) {
  testing::TempDir dir;
  std::filesystem::create_directory("display");
  dir.write_file("USERS.DAT", std::string(256, 'u'));
  ASSERT_EQ(::mkfifo("users.fifo", 0600), 0);
  ASSERT_EQ(::mkfifo("display/recent.fifo", 0600), 0);
  // The expected message for this link is the device one, so the check has to follow links to
  // their target.
  std::filesystem::create_symlink("/dev/null", "display/null-link");
  Configuration config;
  config.user_file_path = "USERS.DAT";
  config.mono_path = "display/recent.bbs";
  config.ansi_path = "display/recent.ans";
  EXPECT_NO_THROW(refuse_no_files(system_file_system(), config)) << "files, and bulletins not made yet";

  const struct {
    // Selects the path to replace: user file rows expect "cannot open", bulletin rows "cannot
    // create".
    std::string Configuration::*line;
    const char* path;
    const char* message;
  } cases[] = {
      {&Configuration::user_file_path, "users.fifo", "cannot open users.fifo: not a regular file"},
      {&Configuration::user_file_path, "/dev/null", "cannot open /dev/null: a device, not a file"},
      {&Configuration::user_file_path, "display", "cannot open display: Is a directory"},
      {&Configuration::mono_path, "/dev/null", "cannot create /dev/null: a device, not a file"},
      {&Configuration::ansi_path, "display/recent.fifo", "cannot create display/recent.fifo: not a regular file"},
      {&Configuration::ansi_path, "display/null-link", "cannot create display/null-link: a device, not a file"},
      {&Configuration::mono_path, "display", "cannot create display: Is a directory"},
  };
  for (const auto& one : cases) {
    // A fresh copy keeps the other two paths valid, so the error can only come from this row's
    // path.
    Configuration refused = config;
    refused.*one.line = one.path;
    EXPECT_STREQ(testing::run_error_of([&] { refuse_no_files(system_file_system(), refused); }).what(), one.message)
        << one.path;
  }
  // Zeroed so that a failed stat leaves a mode that is no FIFO, and the last check fails too.
  struct stat fifo {};
  EXPECT_EQ(::stat("display/recent.fifo", &fifo), 0);
  EXPECT_TRUE(S_ISFIFO(fifo.st_mode));
}

}  // namespace
}  // namespace hgbell
