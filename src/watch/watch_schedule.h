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

/// What the watch sees at one moment: the stamps of hgbell.cfg, of
/// hgbell.env and of the user file, whether both bulletins are there, and
/// today's date.
struct WatchSnapshot {
  FileStamp configuration;
  FileStamp drives;
  FileStamp user_file;
  bool bulletins = true;
  LocalDate date;

  bool operator==(const WatchSnapshot&) const = default;
};

/// When the watch runs, decided from its snapshots and the runs' outcomes
/// alone: at once the first time; at once when the date is another than at
/// the last run (midnight); when a file differs from what the last run saw,
/// or a bulletin that a run wrote has gone, once it has stayed unchanged for
/// kQuietTime (the host is done writing it), or kLongestWait after the first
/// difference was seen even while it keeps changing (a caller online), so
/// that it never starves; and after a failed run, again on its own, kFirstRetry
/// later, each further failure doubling the pause up to kLongestRetry (a
/// folder not there yet, another run's lock, a bulletin another program
/// holds), until a run succeeds. Times are of a steady clock, from any start.
class WatchSchedule {
 public:
  static constexpr std::chrono::milliseconds kQuietTime{1000};
  static constexpr std::chrono::milliseconds kLongestWait{5000};
  static constexpr std::chrono::milliseconds kFirstRetry{10000};
  static constexpr std::chrono::milliseconds kLongestRetry{300000};

  /// Whether a run is due now, having seen `snapshot` at `now`.
  bool due(const WatchSnapshot& snapshot, std::chrono::milliseconds now);
  /// A run that took what `snapshot` showed has ended at `now`, successful or not.
  void ran(const WatchSnapshot& snapshot, bool succeeded, std::chrono::milliseconds now);

 private:
  std::optional<WatchSnapshot> last_run_;
  WatchSnapshot last_seen_;
  std::optional<std::chrono::milliseconds> first_change_;
  std::chrono::milliseconds last_change_{0};
  std::optional<std::chrono::milliseconds> retry_at_;
  std::chrono::milliseconds retry_pause_ = kFirstRetry;
};

}  // namespace hgbell
