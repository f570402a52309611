#pragma once

#include <ctime>

#include "base/clock.h"

namespace hgbell::testing {

/// A clock for tests: the moment is set by the test, calendar times are in
/// UTC whatever the machine's zone.
class TestClock : public Clock {
 public:
  /// The moment of a UTC date and time.
  static std::time_t at(int year, int month, int day, int hour = 12, int minute = 0, int second = 0) {
    // Days since 1970-01-01 of the proleptic Gregorian calendar.
    const int y = month <= 2 ? year - 1 : year;
    const int era = (y >= 0 ? y : y - 399) / 400;
    const int year_of_era = y - era * 400;
    const int day_of_year = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
    const int day_of_era = year_of_era * 365 + year_of_era / 4 - year_of_era / 100 + day_of_year;
    const long long days = era * 146097LL + day_of_era - 719468;
    return static_cast<std::time_t>(days * 86400 + hour * 3600 + minute * 60 + second);
  }

  void set(std::time_t moment) { moment_ = moment; }

  std::time_t now() override { return moment_; }
  std::tm local(std::time_t moment) override {
    std::tm parts{};
#ifdef _WIN32
    gmtime_s(&parts, &moment);
#else
    gmtime_r(&moment, &parts);
#endif
    return parts;
  }

 private:
  std::time_t moment_ = 0;
};

}  // namespace hgbell::testing
