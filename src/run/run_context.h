#pragma once

#include "base/clock.h"
#include "console/log.h"
#include "console/screen.h"
#include "files/file_system.h"

namespace hgbell {

/// The run's bundle of seams: the screen, the log, the disk and the clock
/// (every wait and span of time too). The steps below app/ take the ones
/// they need as parameters.
struct RunContext {
  Screen& screen;
  Log& log;
  FileSystem& files;
  Clock& clock;
  /// Whether the process acts as root, decided once by the program.
  Acting acting = Acting::kAsUser;
};

}  // namespace hgbell
