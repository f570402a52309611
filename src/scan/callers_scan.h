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

/// Reads every record of the user file (config line 6) and writes today's callers to the five work files.
ScanResult scan_todays_callers(RunContext& context, const Configuration& config);

}  // namespace hgbell
