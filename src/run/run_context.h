#pragma once

#include "base/clock.h"
#include "console/console.h"
#include "files/file_system.h"

namespace hgbell {

/// The run's bundle of seams: the screen, the disk and the clock (every
/// wait and span of time too). The steps
/// below app/ take the ones they need as parameters.
struct RunContext {
  Console& console;
  FileSystem& files;
  Clock& clock;
};

}  // namespace hgbell
