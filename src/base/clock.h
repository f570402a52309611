#pragma once

#include <ctime>

namespace hgbell {

/// The seam to the system clock, so tests can fix the date.
class Clock {
 public:
  virtual ~Clock() = default;
  /// Seconds since the epoch (time()).
  virtual std::time_t now();
  /// The local calendar time of a moment (localtime_r(); localtime_s() on
  /// Windows).
  virtual std::tm local(std::time_t moment);
};

/// The real clock.
Clock& system_clock();

}  // namespace hgbell
