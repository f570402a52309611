#pragma once

#include <chrono>
#include <optional>

#include "files/file_system.h"

namespace hgbell {

/// The local calendar day.
struct LocalDate {
  int year = 0;
  int month = 0;
  int day = 0;

  bool operator==(const LocalDate&) const = default;
};

/// What a look shows of a file that tells one version of it from the next:
/// whether it is there, its size, when it was last written and which file
/// it is (a file put in its place by a rename is another). Any file system
/// keeps these, a network share and a DOS emulator's folder too.
struct FileStamp {
  bool exists = false;
  std::int64_t size = 0;
  std::int64_t modified = 0;
  std::uint64_t device = 0;
  std::uint64_t file = 0;

  bool operator==(const FileStamp&) const = default;
};

/// The stamp of the file at `path` (links followed); one that does not
/// exist, or cannot be looked at, is a stamp of no file.
FileStamp stamp_of(FileSystem& files, const std::string& path);

/// What one look of the watch sees: the stamps of hgbell.cfg and of the
/// user file, and today's date.
struct WatchSight {
  FileStamp configuration;
  FileStamp user_file;
  LocalDate date;

  bool operator==(const WatchSight&) const = default;
};

/// When the watch runs, decided from its looks alone: at once the first
/// time; at once when the date is another than at the last run (midnight);
/// and when a file differs from what the last run saw, once it has looked
/// the same for kStill, or kAtMost after the first difference was seen even
/// while it keeps changing (a caller online), so that it never starves.
/// Times are of a steady clock, from any start.
class WatchSchedule {
 public:
  static constexpr std::chrono::milliseconds kStill{1000};
  static constexpr std::chrono::milliseconds kAtMost{5000};

  /// Whether a run is due now, having seen `sight` at `now`.
  bool due(const WatchSight& sight, std::chrono::milliseconds now);
  /// A run begins that takes what `sight` showed.
  void ran(const WatchSight& sight);

 private:
  std::optional<WatchSight> last_run_;
  WatchSight last_look_;
  std::optional<std::chrono::milliseconds> first_change_;
  std::chrono::milliseconds last_change_{0};
};

}  // namespace hgbell
