#pragma once

#include "console/run_context.h"

namespace hgbell {

/// Run mode from the banner to the deleted work files.
void run_mode(RunContext& context);

}  // namespace hgbell
