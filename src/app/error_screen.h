#pragma once

#include <chrono>

#include "base/run_error.h"
#include "console/log.h"
#include "console/screen.h"

namespace hgbell {

/// How long the error screen waits for a key.
inline constexpr std::chrono::milliseconds kErrorPause{4000};

/// The one screen for every run-time error, in either mode: "ERROR:" and
/// the advice to check HGBELL.CFG, then a pause of 4 seconds or until a key.
/// The cause goes where the log reports causes, and on a screen also on a
/// line of its own below, so it is there to read during the pause.
void show_error_screen(Screen& screen, Log& log, const RunError& error);

}  // namespace hgbell
