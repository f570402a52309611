#include <gtest/gtest.h>
#include <sys/stat.h>

#include "base/run_error.h"
#include "scan/user_file.h"
#include "support/run_error_of.h"
#include "support/temp_dir.h"

namespace hgbell {
namespace {

TEST(UserFilePosix, NodesThatAreNoRegularFileAreErrors) {
  testing::TempDir dir;
  ASSERT_EQ(::mkfifo("AFIFO", 0666), 0);
  // The FIFO is refused, and it must not hang for want of a writer.
  for (const char* path : {"AFIFO", "/dev/null"}) {
    const RunError error = testing::run_error_of([&] { UserFile file(system_file_system(), path); });
    EXPECT_TRUE(std::string(error.what()).starts_with(std::string("cannot open ") + path + std::string(": ")))
        << error.what() << " " << path;
  }
}

}  // namespace
}  // namespace hgbell
