#pragma once

#include <cstdint>
#include <string>

#include "config/configuration.h"
#include "console/run_context.h"

namespace hgbell {

/// What the scan hands on to the later steps.
struct ScanResult {
  std::string today;  // MM/DD/YY built for the last record; empty when no record was read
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
/// callers to the five work files, showing the counts as often as the
/// console wants them redrawn and once more at the end.
ScanResult scan_todays_callers(RunContext& context, const Configuration& config, CounterDisplay& counters);

}  // namespace hgbell
