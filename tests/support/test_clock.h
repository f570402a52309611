#pragma once

#include <chrono>
#include <ctime>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

#include "base/clock.h"

namespace hgbell::testing {

/// A clock for tests: the moment is set by the test, calendar times are in
/// UTC whatever the machine's zone. Steady time stands still but for what
/// the test moves on and for the waits, each of which passes at once and
/// moves it on by its length: nothing in a test waits in real time.
class TestClock : public Clock {
 public:
  /// What a wait finds, by its number from 0: a status is a stop.
  using Script = std::function<std::optional<int>(int wait)>;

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
  /// From here on, each wait runs `script` once its time has passed.
  void script(Script script) { script_ = std::move(script); }
  /// Steady time moves on by `span`, as work that takes time moves it.
  void advance(std::chrono::milliseconds span) { steady_ += span; }
  /// The length of each wait so far, in order.
  const std::vector<std::chrono::milliseconds>& waits() const { return waits_; }
  /// Whether waits() keeps each wait: a soak of thousands of runs turns it
  /// off, as that memory would be the test's, not the program's.
  void keep_waits(bool keep) { keep_waits_ = keep; }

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
  FileStamp zone_stamp() override {
    return {};
  }
  std::chrono::milliseconds steady() override {
    return steady_;
  }
  std::optional<int> wait(std::chrono::milliseconds limit) override {
    steady_ += limit;
    const int number = waits_seen_++;
    if (keep_waits_) waits_.push_back(limit);
    return script_ ? script_(number) : std::nullopt;
  }
  void pause(std::chrono::milliseconds limit) override {
    steady_ += limit;
  }

 private:
  std::time_t moment_ = 0;
  std::chrono::milliseconds steady_{0};
  std::vector<std::chrono::milliseconds> waits_;
  int waits_seen_ = 0;
  bool keep_waits_ = true;
  Script script_;
};

}  // namespace hgbell::testing
