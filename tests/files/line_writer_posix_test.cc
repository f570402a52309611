/*
 * Checks that OutputFile refuses a name already taken by a file, a link to a file or a link to
 * nothing, and that a free name receives the bytes written.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include "base/number_form.h"
#include "base/run_error.h"
#include "files/item_reader.h"
#include "files/line_writer.h"
#include "files/output_file.h"
#include "support/run_error_of.h"
#include "support/temp_dir.h"

namespace hgbell {
namespace {

TEST(OutputFilePosix, ANewFileRefusesANameThatIsTakenAndWritesNothingThroughALink) {
  testing::TempDir dir;
  dir.write_file("victim", "kept");
  ASSERT_EQ(::symlink("victim", "link.dat"), 0);
  // The target does not exist, so an open that followed this link would create it; the check on
  // nowhere below would catch that.
  ASSERT_EQ(::symlink("nowhere", "dangling.dat"), 0);
  dir.write_file("taken.dat", "kept");
  for (const char* name : {"link.dat", "dangling.dat", "taken.dat"}) {
    const RunError error = testing::run_error_of([&] { OutputFile out(system_file_system(), name); });
    // Only the start is compared, since the reason follows the colon.
    EXPECT_TRUE(std::string(error.what()).starts_with(std::string("cannot create ") + name + std::string(": ")))
        << error.what();
  }
  EXPECT_EQ(dir.read_file("victim"), "kept");
  EXPECT_EQ(dir.read_file("taken.dat"), "kept");
  EXPECT_FALSE(dir.exists("nowhere"));
  {
    OutputFile out(system_file_system(), "new.dat");
    out.write("fresh");
    out.close();
  }
  EXPECT_EQ(dir.read_file("new.dat"), "fresh");
}

}  // namespace
}  // namespace hgbell
