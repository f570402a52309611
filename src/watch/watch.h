#pragma once

#include <chrono>
#include <functional>
#include <optional>
#include <string>

#include "base/clock.h"
#include "files/file_system.h"
#include "watch/watch_console.h"

namespace hgbell {

/// How often the watch takes a snapshot of its files.
inline constexpr std::chrono::milliseconds kWatchInterval{1000};

/// What the watch sleeps with and times changes by: the real ones by
/// default; a test's drive it at its own speed.
struct WatchSeams {
  /// Sleeps (watch_signals::wait); an exit status once the watch is to end.
  std::function<std::optional<int>(std::chrono::milliseconds)> wait;
  /// A steady clock's time, from any start.
  std::function<std::chrono::milliseconds()> elapsed;

  static WatchSeams real();
};

/// hgbell --watch, in the board's folder: a run at once, and again whenever
/// hgbell.cfg or the user file it names changes, or the date does (see
/// WatchSchedule); each run the sequence of a plain run, with its locks
/// held for that run only. A run that fails is told on the console and the
/// watch goes on. Returns the exit status once a stop is asked for.
int run_watch(WatchConsole& console, FileSystem& files, Acting acting, Clock& clock, const WatchSeams& seams);

}  // namespace hgbell
