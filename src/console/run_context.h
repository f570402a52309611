#pragma once

#include "base/clock.h"
#include "console/console.h"
#include "files/file_system.h"

namespace hgbell {

/// The seams every step works through: the screen, the disk and the clock.
struct RunContext {
  Console& console;
  FileSystem& files;
  Clock& clock;
};

}  // namespace hgbell
