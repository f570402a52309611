// The clock's local time follows the time zone as it is at each call: the
// zone file that TZ names, put in place by a rename or written over, is
// read again, as a long watch needs when the host's zone is changed.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <time.h>

#include <filesystem>
#include <optional>
#include <string>

#include "ending/system_clock.h"
#include "support/temp_dir.h"

namespace hgbell {
namespace {

/// TZ set for the test, and put back as it was after it.
class ZoneVariable {
 public:
  explicit ZoneVariable(const std::string& value) {
    if (const char* before = std::getenv("TZ")) before_ = before;
    ::setenv("TZ", value.c_str(), 1);
  }
  ~ZoneVariable() {
    if (before_) {
      ::setenv("TZ", before_->c_str(), 1);
    } else {
      ::unsetenv("TZ");
    }
    ::tzset();
  }

 private:
  std::optional<std::string> before_;
};

TEST(SystemClock, FollowsTheZoneFileThatTZNamesWhenItIsReplacedOrWrittenOver) {
  const std::filesystem::path zones = "/usr/share/zoneinfo";
  if (!std::filesystem::exists(zones / "Asia/Tokyo")) GTEST_SKIP() << "no zone files (Debian package tzdata)";
  testing::TempDir dir;
  const std::string zone = dir.path() + "/zone";
  std::filesystem::copy_file(zones / "UTC", zone);
  const ZoneVariable tz(":" + zone);
  const std::time_t midnight = 1735689600;  // 2025-01-01 00:00:00 UTC
  EXPECT_EQ(system_clock().local(midnight).tm_hour, 0);

  // Put in its place by a rename, as a package's update does.
  std::filesystem::copy_file(zones / "Asia/Tokyo", zone + ".new");
  std::filesystem::rename(zone + ".new", zone);
  EXPECT_EQ(system_clock().local(midnight).tm_hour, 9);

  // Written over in place: the same file, other bytes.
  std::filesystem::copy_file(zones / "America/New_York", zone, std::filesystem::copy_options::overwrite_existing);
  const std::tm new_york = system_clock().local(midnight);
  EXPECT_EQ(new_york.tm_hour, 19);
  EXPECT_EQ(new_york.tm_mday, 31);
}

}  // namespace
}  // namespace hgbell
