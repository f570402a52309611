#include <gtest/gtest.h>
#include <sys/stat.h>

#include "base/run_error.h"
#include "scan/user_file.h"
#include "support/temp_dir.h"

namespace hgbell {
namespace {

TEST(UserFilePosix, NodesThatAreNoRegularFileAreErrors) {
  testing::TempDir dir;
  ASSERT_EQ(::mkfifo("AFIFO", 0666), 0);
  // The FIFO is refused, and it must not hang for want of a writer.
  for (const char* path : {"AFIFO", "/dev/null"}) {
    try {
      UserFile file(system_file_system(), path);
      ADD_FAILURE() << "no error for \"" << path << '"';
    } catch (const RunError& error) {
      EXPECT_EQ(error.what_failed(), std::string("cannot open ") + path) << path;
    }
  }
}

}  // namespace
}  // namespace hgbell
