#include <gtest/gtest.h>

#include <string>

#include "config/configuration.h"
#include "support/temp_dir.h"

namespace hgbell {
namespace {

// On a file system that tells letter cases apart, hgbell.cfg is looked for
// in the folder's listing, case-blind.
TEST(ConfigurationPosix, ANameInOtherLetterCaseIsFoundWhenTheExactOneIsMissing) {
  testing::TempDir dir;
  const std::string ten = "1\r\n2\r\n3\r\n4\r\n5\r\n6\r\n7\r\n8\r\n9\r\n10\r\n";
  dir.write_file("HGBELL.CFG", ten);
  EXPECT_EQ(find_configuration_file(system_file_system()), "HGBELL.CFG");
  EXPECT_EQ(read_configuration(system_file_system()).sysop_text, "10");
  // The exact name wins when both exist.
  dir.write_file("hgbell.cfg", "a\r\nb\r\nc\r\nd\r\ne\r\nf\r\ng\r\nh\r\ni\r\nexact\r\n");
  EXPECT_EQ(read_configuration(system_file_system()).sysop_text, "exact");
}

}  // namespace
}  // namespace hgbell
