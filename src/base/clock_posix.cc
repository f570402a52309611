/*
 * Reads the calendar time from the C library and splits it into local parts, handing callers one
 * shared object.
 */
#include "base/clock.h"

namespace hgbell {

std::time_t Clock::now() {
  return std::time(nullptr);
}

std::tm Clock::local(std::time_t moment) {
  std::tm parts{};
  localtime_r(&moment, &parts);
  return parts;
}

Clock& system_clock() {
  static Clock real;
  return real;
}

}  // namespace hgbell
