#pragma once

#include <chrono>
#include <optional>

#include "files/file_stamp.h"

namespace hgbell {

/// The local calendar day.
struct LocalDate {
  int year = 0;
  int month = 0;
  int day = 0;

  bool operator==(const LocalDate&) const = default;
};

/// What the watch sees at one moment: the stamps of hgbell.cfg and of the
/// user file, and today's date.
struct WatchSnapshot {
  FileStamp configuration;
  FileStamp user_file;
  LocalDate date;

  bool operator==(const WatchSnapshot&) const = default;
};

/// When the watch runs, decided from its snapshots alone: at once the first
/// time; at once when the date is another than at the last run (midnight);
/// and when a file differs from what the last run saw, once it has stayed
/// unchanged for kQuietTime (the host is done writing it), or kLongestWait
/// after the first difference was seen even while it keeps changing (a
/// caller online), so that it never starves. Times are of a steady clock,
/// from any start.
class WatchSchedule {
 public:
  static constexpr std::chrono::milliseconds kQuietTime{1000};
  static constexpr std::chrono::milliseconds kLongestWait{5000};

  /// Whether a run is due now, having seen `snapshot` at `now`.
  bool due(const WatchSnapshot& snapshot, std::chrono::milliseconds now);
  /// A run begins that takes what `snapshot` showed.
  void ran(const WatchSnapshot& snapshot);

 private:
  std::optional<WatchSnapshot> last_run_;
  WatchSnapshot last_seen_;
  std::optional<std::chrono::milliseconds> first_change_;
  std::chrono::milliseconds last_change_{0};
};

}  // namespace hgbell
