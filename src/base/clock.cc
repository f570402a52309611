#include "base/clock.h"

namespace hgbell {

std::time_t Clock::now() {
  return std::time(nullptr);
}

std::tm Clock::local(std::time_t moment) {
  std::tm parts{};
#ifdef _WIN32
  localtime_s(&parts, &moment);  // the C runtime's thread-safe form
#else
  localtime_r(&moment, &parts);
#endif
  return parts;
}

Clock& system_clock() {
  static Clock real;
  return real;
}

}  // namespace hgbell
