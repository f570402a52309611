#pragma once

#include "base/clock.h"
#include "console/console.h"
#include "files/file_system.h"

namespace hgbell {

/// Setup mode: ten question screens, ten typed answers, then hgbell.cfg is
/// replaced and two closing lines are shown, with warnings of what can be
/// seen to be wrong with the answers. Nothing is written before the tenth
/// answer is in; the replacement is made holding this folder's lock, a
/// wait for another run's measured by `clock`. Ctrl-C
/// (BreakRequest) or input that ends early (RunError) leaves any existing
/// configuration as it was.
///
/// An answer holding a double quote cannot be stored in the file, whose
/// items have no escape for it: on a keyboard the question is asked again
/// with a note saying so; with redirected input it is a RunError.
void run_setup_interview(Console& console, FileSystem& files, Clock& clock, Acting acting);

}  // namespace hgbell
