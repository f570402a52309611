#pragma once

#include "app/mode_choice.h"
#include "base/clock.h"
#include "console/console.h"
#include "ending/exit_status.h"
#include "files/file_system.h"

namespace hgbell {

/// Clears the screen and runs setup (Mode::kSetup) or a run (any other
/// mode that reaches here). Every RunError that ends a run or setup is
/// caught here, and shown on the error screen. `acting` is the process's
/// own (root or not), decided once by main.
int run_program(Mode mode, Console& console, FileSystem& files, Clock& clock, Acting acting = Acting::kAsUser);

}  // namespace hgbell
