#pragma once

#include <string_view>

#include "console/run_context.h"

namespace hgbell {

/// Exit statuses: 0 for a finished run or setup (and --help, --version), 1
/// after the error screen, 2 for an unknown option, 130 for Ctrl-C at the
/// keyboard in setup, as for any program a Ctrl-C interrupts. A signal that
/// ends the program ends it by that signal (128 + n in the shell).
inline constexpr int kExitSuccess = 0;
inline constexpr int kExitError = 1;
inline constexpr int kExitUsage = 2;
inline constexpr int kExitBreak = 130;

/// Clears the screen, chooses the mode from the command tail and runs it.
/// Every RunError that ends a run or setup is caught here, and shown on the
/// error screen.
int run_program(std::string_view tail, RunContext& context);

}  // namespace hgbell
