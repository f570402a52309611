#include <gtest/gtest.h>

#include <string>

#include "config/configuration.h"
#include "support/temp_dir.h"

namespace hgbell {
namespace {

// Windows finds HGBELL.CFG under the name hgbell.cfg by itself: the file
// system's own case-blind lookup, no listing of the folder.
TEST(ConfigurationWin32, ANameInOtherLetterCaseIsTheSameFile) {
  testing::TempDir dir;
  dir.write_file("HGBELL.CFG", "1\r\n2\r\n3\r\n4\r\n5\r\n6\r\n7\r\n8\r\n9\r\n10\r\n");
  EXPECT_EQ(find_configuration_file(system_file_system()), "hgbell.cfg");
  EXPECT_EQ(read_configuration(system_file_system()).sysop_text, "10");
}

}  // namespace
}  // namespace hgbell
