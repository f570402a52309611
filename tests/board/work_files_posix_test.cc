#include <gtest/gtest.h>

#include "board/work_files.h"
#include "support/temp_dir.h"

namespace hgbell {
namespace {

// Where letter case tells names apart, HGBWNAME.DAT is not a work file.
TEST(WorkFilesPosix, ANameOfAnotherLetterCaseIsAnotherFile) {
  testing::TempDir dir;
  dir.write_file("hgbwname.dat", "\"OLD\"\r\n");
  dir.write_file("HGBWNAME.DAT", "keep");
  work_files::remove_stale(system_file_system());
  EXPECT_FALSE(dir.exists("hgbwname.dat"));
  EXPECT_EQ(dir.read_file("HGBWNAME.DAT"), "keep");
}

}  // namespace
}  // namespace hgbell
