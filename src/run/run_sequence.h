#pragma once

#include <cstdint>
#include <string>

#include "run/run_context.h"

namespace hgbell {

/// Run mode from the banner to the bulletins in place.
void run_mode(RunContext& context);

}  // namespace hgbell
