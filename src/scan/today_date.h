#pragma once

#include <ctime>
#include <string_view>

#include "base/clock.h"

namespace hgbell {

/// The system date as MM/DD/YY, brought up to date for every user record.
/// Asking the clock for the moment is cheap; turning it into a calendar
/// date is not, so that is done again only when the moment may lie on
/// another local date. A run of records can share one reading: when the
/// clock read again after them, by unchanged(), shows that no moment
/// between the two readings can lie on another date, each of them would
/// have been given this date by a reading of its own.
class TodayDate {
 public:
  explicit TodayDate(Clock& clock) : clock_(clock) {}

  /// Reads the clock and returns the date of that moment.
  std::string_view update() {
    const std::time_t moment = clock_.now();
    if (!built_ || moment < built_at_ || moment >= recheck_at_) rebuild(moment);
    read_at_ = moment;
    return text();
  }
  /// Reads the clock again: true when every moment from the last update()
  /// to now shows the date it gave, because the clock has gone neither back
  /// nor on to where the date may change (the next whole hour).
  bool unchanged() {
    const std::time_t moment = clock_.now();
    return built_ && moment >= read_at_ && moment < recheck_at_;
  }
  /// The date built by the last update(); empty before the first.
  std::string_view text() const { return std::string_view(text_, built_ ? kLength : 0); }

  static constexpr std::size_t kLength = 8;

 private:
  void rebuild(std::time_t moment);

  Clock& clock_;
  char text_[kLength] = {};
  bool built_ = false;
  std::time_t built_at_ = 0;
  std::time_t read_at_ = 0;     // the moment of the last update()
  std::time_t recheck_at_ = 0;  // no date change can happen before this moment
};

}  // namespace hgbell
