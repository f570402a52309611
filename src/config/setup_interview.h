#pragma once

#include "console/console.h"
#include "files/file_system.h"

namespace hgbell {

/// Setup mode: ten question screens, ten typed answers, then hgbell.cfg is
/// replaced and two closing lines are shown. The empty temporary file beside
/// hgbell.cfg is made before the first question, so that a folder that
/// cannot take it fails at once; the answers go into it only after the
/// tenth. Ctrl-C (BreakRequest) or input that ends early (RunError) removes
/// it and leaves any existing configuration as it was.
///
/// An answer holding a double quote cannot be stored in the file, whose
/// items have no escape for it: on a keyboard the question is asked again
/// with a note saying so; with redirected input it is a RunError.
void run_setup_interview(Console& console, FileSystem& files);

}  // namespace hgbell
