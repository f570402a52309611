#pragma once

#include <chrono>
#include <cstdint>
#include <string>

#include "run/run_context.h"

namespace hgbell {

/// How long a run waits for another run in the same folder to finish.
inline constexpr std::chrono::milliseconds kOtherRunWait{60000};

/// Run mode from the banner to the bulletins in place.
void run_mode(RunContext& context);

}  // namespace hgbell
