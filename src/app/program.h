#pragma once

#include "app/mode_choice.h"
#include "run/run_context.h"
#include "ending/exit_status.h"

namespace hgbell {

/// Clears the screen and runs setup (Mode::kSetup) or a run (any other
/// mode that reaches here). Every RunError that ends a run or setup is
/// caught here, and shown on the error screen.
int run_program(Mode mode, RunContext& context);

}  // namespace hgbell
