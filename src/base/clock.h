#pragma once

#include <chrono>
#include <ctime>
#include <optional>

#include "base/file_stamp.h"

namespace hgbell {

/// The seam to time: the calendar (the date and the time of day), the
/// steady time that spans are measured in, and waiting. Every wait and
/// every span in the program goes through it, so that a test can script
/// them and never waits itself. The real one is system_clock()
/// (ending/system_clock.h).
class Clock {
 public:
  virtual ~Clock() = default;
  /// Seconds since the epoch.
  virtual std::time_t now() = 0;
  /// The local calendar time of a moment, in the local time zone as it is
  /// at the call: a zone changed while the program runs is read afresh.
  virtual std::tm local(std::time_t moment) = 0;
  /// The stamp of the time zone's file that TZ names, which local() reads
  /// again when it changes; a stamp of no file where TZ names none.
  virtual FileStamp zone_stamp() = 0;
  /// A steady clock's time, from any start: only differences mean anything.
  virtual std::chrono::milliseconds steady() = 0;
  /// Waits for `limit`, or less when a stop is asked for (the watch's stop
  /// signals, once held); then why it woke: nothing when the time was up,
  /// the exit status the stop asks for otherwise.
  virtual std::optional<int> wait(std::chrono::milliseconds limit) = 0;
  /// Waits for `limit`, which no stop cuts short: the pause between the
  /// tries of one file operation that must finish either way (a bulletin
  /// the BBS holds open for a moment).
  virtual void pause(std::chrono::milliseconds limit) = 0;
};

/// A stop that came during a wait that cannot end by returning (a run's
/// wait for another run's lock): thrown with the stop's exit status, for
/// the watch to end with.
struct StopRequest {
  int status;
};

}  // namespace hgbell
