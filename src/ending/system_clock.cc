#include "ending/system_clock.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <sys/stat.h>
#include <time.h>
#endif

#include <cerrno>
#include <cstdlib>
#include <string>

#include "ending/watch_signals.h"

namespace hgbell {

namespace {

#ifndef _WIN32
/// The file that TZ names, where it names one (a leading colon is only a
/// mark; a relative name is under TZDIR).
std::string zone_file_of(const char* tz) {
  std::string name = tz;
  if (!name.empty() && name.front() == ':') name.erase(0, 1);
  if (name.empty() || name.front() == '/') return name;
  const char* dir = std::getenv("TZDIR");
  return std::string(dir != nullptr && *dir != '\0' ? dir : "/usr/share/zoneinfo") + "/" + name;
}

/// TZ, when it is set to something.
const char* zone_variable() {
  const char* tz = std::getenv("TZ");
  return tz != nullptr && *tz != '\0' ? tz : nullptr;
}
#endif

}  // namespace

std::time_t SystemClock::now() {
  return std::time(nullptr);
}

std::tm SystemClock::local(std::time_t moment) {
  std::tm parts{};
#ifdef _WIN32
  _tzset();                      // the zone as it is now: the C runtime keeps the one it read first
  localtime_s(&parts, &moment);  // the C runtime's thread-safe form
#else
  // tzset() reads /etc/localtime again once that file has changed, but a TZ
  // whose text stays the same it takes as unchanged: so the file it names
  // is watched here, and when it has changed the C library is made to
  // forget the zone it holds.
  if (const char* tz = zone_variable()) {
    const FileStamp stamp = zone_stamp();
    if (stamp != zone_read_) {
      const std::string kept = tz;
      ::setenv("TZ", "UTC0", 1);
      ::tzset();
      ::setenv("TZ", kept.c_str(), 1);
      zone_read_ = stamp;
    }
  }
  ::tzset();
  localtime_r(&moment, &parts);
#endif
  return parts;
}

FileStamp SystemClock::zone_stamp() {
#ifdef _WIN32
  return {};  // the zone is the registry's, which _tzset() reads each time
#else
  const char* tz = zone_variable();
  struct stat info {};
  if (tz == nullptr || ::stat(zone_file_of(tz).c_str(), &info) != 0) return {};
  return {true, static_cast<std::int64_t>(info.st_size),
          static_cast<std::int64_t>(info.st_mtim.tv_sec) * 1000000000 + info.st_mtim.tv_nsec,
          static_cast<std::uint64_t>(info.st_dev), static_cast<std::uint64_t>(info.st_ino)};
#endif
}

std::chrono::milliseconds SystemClock::steady() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch());
}

std::optional<int> SystemClock::wait(std::chrono::milliseconds limit) {
  return watch_signals::wait(limit);
}

void SystemClock::pause(std::chrono::milliseconds limit) {
#ifdef _WIN32
  ::Sleep(static_cast<DWORD>(limit.count()));
#else
  const auto count = limit.count();
  timespec left{static_cast<std::time_t>(count / 1000), static_cast<long>(count % 1000) * 1000000};
  // A signal's handler (SIGCONT) cuts a sleep short: sleep the rest.
  while (::nanosleep(&left, &left) != 0 && errno == EINTR) {
  }
#endif
}

Clock& system_clock() {
  static SystemClock real;
  return real;
}

}  // namespace hgbell
