#pragma once

#include <chrono>

#include "base/clock.h"
#include "console/log.h"
#include "files/file_system.h"
#include "watch/watch_console.h"

namespace hgbell {

/// How often the watch takes a snapshot of its files.
inline constexpr std::chrono::milliseconds kWatchInterval{1000};

/// hgbell --watch, in the board's folder: a run at once, and again whenever
/// hgbell.cfg, hgbell.env or the user file changes, or the date does (see
/// WatchSchedule); each run the sequence of a plain run, with its locks
/// held for that run only. A run that fails is told on the console and the
/// watch goes on. `clock` gives the date, times the schedule and sleeps
/// between looks, and its waits end at a stop. Returns the exit status
/// once a stop is asked for.
int run_watch(Log& log, FileSystem& files, Acting acting, Clock& clock);

}  // namespace hgbell
