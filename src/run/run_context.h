#pragma once

#include <chrono>
#include <functional>

#include "base/clock.h"
#include "console/console.h"
#include "files/file_system.h"

namespace hgbell {

/// The run's bundle of seams: the screen, the disk and the clock. The steps
/// below app/ take the ones they need as parameters.
struct RunContext {
  Console& console;
  FileSystem& files;
  Clock& clock;
  /// Whether the process acts as root, decided once by the program.
  Acting acting = Acting::kAsUser;
  /// How a wait for another run's lock passes the time between its tries:
  /// a plain sleep when empty. The watch's ends the wait at a stop.
  std::function<void(std::chrono::milliseconds)> lock_pause = {};
};

}  // namespace hgbell
