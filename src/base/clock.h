#pragma once

#include <ctime>

namespace hgbell {

/// The seam to the calendar clock (the date and the time of day), so tests
/// can fix the date. Spans of time are not its business: they read the
/// steady clock.
class Clock {
 public:
  virtual ~Clock() = default;
  /// Seconds since the epoch (time()).
  virtual std::time_t now();
  /// The local calendar time of a moment (localtime_r(); localtime_s() on
  /// Windows), in the local time zone as it is at the call: a zone changed
  /// while the program runs (TZ's file, /etc/localtime) is read afresh.
  virtual std::tm local(std::time_t moment);
};

/// The real clock.
Clock& system_clock();

}  // namespace hgbell
