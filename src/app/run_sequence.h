#pragma once

#include <chrono>
#include <cstdint>
#include <string>

#include "app/run_context.h"

namespace hgbell {

/// How long a run waits for another run in the same folder to finish.
inline constexpr std::chrono::milliseconds kOtherRunWait{60000};

/// What a finished run put in place.
struct RunSummary {
  std::string mono_path;
  std::string ansi_path;
  std::int64_t different_callers = 0;
};

/// Run mode from the banner to the bulletins in place.
RunSummary run_mode(RunContext& context);

}  // namespace hgbell
