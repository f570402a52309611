#pragma once

#include <string_view>

#include "console/run_context.h"

namespace hgbell {

/// Exit statuses: 0 for a finished run or setup and for Ctrl-C at the
/// keyboard, 1 after the error screen.
inline constexpr int kExitSuccess = 0;
inline constexpr int kExitError = 1;

/// Clears the screen, chooses the mode from the command tail and runs it.
/// The only place that catches RunError: it shows the error screen.
int run_program(std::string_view tail, RunContext& context);

}  // namespace hgbell
