#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>

#include "base/clock.h"
#include "config/configuration.h"
#include "files/file_system.h"

namespace hgbell {

/// What the scan hands on to the later steps.
struct ScanResult {
  std::string today;  // MM/DD/YY, read once before the first record
  std::int64_t different_callers = 0;
  std::int64_t new_callers = 0;
};

/// Where the scan shows its two running counts (the run screen).
class CounterDisplay {
 public:
  virtual ~CounterDisplay() = default;
  virtual void show_counts(std::int64_t different_callers, std::int64_t new_callers) = 0;
};

/// Reads every record of the user file (config line 6) and writes today's
/// callers to the five work files, showing the counts at most every
/// `redraw_interval` (the screen's) and once more at the end, only then
/// when there is none. The date is read
/// from `clock` once, before the first record: every record is compared
/// with that one date, however long the scan takes. The redraws are paced
/// by the clock's steady time, at most every `redraw_interval`.
ScanResult scan_todays_callers(FileSystem& files, Clock& clock, CounterDisplay& counters,
                               std::optional<std::chrono::milliseconds> redraw_interval, const Configuration& config);

}  // namespace hgbell
