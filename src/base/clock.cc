#include "base/clock.h"

#ifndef _WIN32
#include <sys/stat.h>
#endif

#include <cstdlib>
#include <string>

namespace hgbell {

namespace {

#ifndef _WIN32
/// Which version of a zone file was read last: a file put in its place, or
/// one written over, is another.
struct ZoneStamp {
  bool exists = false;
  dev_t device = 0;
  ino_t file = 0;
  off_t size = 0;
  std::time_t modified = 0;
  long modified_ns = 0;

  bool operator==(const ZoneStamp&) const = default;
};

ZoneStamp zone_stamp(const std::string& path) {
  struct stat info {};
  if (::stat(path.c_str(), &info) != 0) return {};
  return {true, info.st_dev, info.st_ino, info.st_size, info.st_mtim.tv_sec, info.st_mtim.tv_nsec};
}

/// The file that TZ names, where it names one (a leading colon is only a
/// mark; a relative name is under TZDIR).
std::string zone_file_of(const char* tz) {
  std::string name = tz;
  if (!name.empty() && name.front() == ':') name.erase(0, 1);
  if (name.empty() || name.front() == '/') return name;
  const char* dir = std::getenv("TZDIR");
  return std::string(dir != nullptr && *dir != '\0' ? dir : "/usr/share/zoneinfo") + "/" + name;
}

/// The local time zone as it is now, not as it was at the program's start.
/// tzset() reads /etc/localtime again once that file has changed, but a TZ
/// whose text stays the same it takes as unchanged: so the file it names is
/// watched here, and when it has changed the C library is made to forget the
/// zone it holds.
void read_zone_afresh() {
  static ZoneStamp last;
  if (const char* tz = std::getenv("TZ"); tz != nullptr && *tz != '\0') {
    const ZoneStamp now = zone_stamp(zone_file_of(tz));
    if (now != last) {
      const std::string kept = tz;
      ::setenv("TZ", "UTC0", 1);
      ::tzset();
      ::setenv("TZ", kept.c_str(), 1);
      last = now;
    }
  }
  ::tzset();
}
#endif

}  // namespace

std::time_t Clock::now() {
  return std::time(nullptr);
}

std::tm Clock::local(std::time_t moment) {
  std::tm parts{};
#ifdef _WIN32
  _tzset();                      // the zone as it is now: the C runtime keeps the one it read first
  localtime_s(&parts, &moment);  // the C runtime's thread-safe form
#else
  read_zone_afresh();
  localtime_r(&moment, &parts);
#endif
  return parts;
}

Clock& system_clock() {
  static Clock real;
  return real;
}

}  // namespace hgbell
