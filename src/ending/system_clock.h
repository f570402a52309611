#pragma once

#include "base/clock.h"

namespace hgbell {

/// The real clock: time(), localtime_r() (localtime_s() on Windows), the
/// steady clock, and waits that the watch's stop signals end early
/// (watch_signals::wait; before they are held, a plain sleep). It lives here,
/// beside the stop signals it waits on, rather than taking them as a
/// parameter: there is only one source of stops, and every clock the
/// program makes would be handed the same one.
class SystemClock final : public Clock {
 public:
  std::time_t now() override;
  std::tm local(std::time_t moment) override;
  FileStamp zone_stamp() override;
  std::chrono::milliseconds steady() override;
  std::optional<int> wait(std::chrono::milliseconds limit) override;
  void pause(std::chrono::milliseconds limit) override;

 private:
  FileStamp zone_read_;  // the zone file as the C library last read it
};

/// The program's one real clock.
Clock& system_clock();

}  // namespace hgbell
