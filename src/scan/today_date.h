#pragma once

#include <ctime>
#include <string_view>

#include "files/clock.h"

namespace hgbell {

/// The system date as MM/DD/YY, brought up to date for every user record.
/// Asking the clock for the moment is cheap; turning it into a calendar
/// date is not, so that is done again only when the moment may lie on
/// another local date.
class TodayDate {
 public:
  explicit TodayDate(Clock& clock) : clock_(clock) {}

  /// Reads the clock and returns the date of that moment.
  std::string_view update() {
    const std::time_t moment = clock_.now();
    if (!built_ || moment < built_at_ || moment >= recheck_at_) rebuild(moment);
    return text();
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
  std::time_t recheck_at_ = 0;  // no date change can happen before this moment
};

}  // namespace hgbell
