#pragma once

#include "console/console.h"
#include "files/run_error.h"

namespace hgbell {

/// How long the error screen waits for a key.
inline constexpr std::chrono::milliseconds kErrorPause{4000};

/// The one screen for every run-time error: "ERROR:" and the advice to check
/// HGBELL.CFG at row 13, then a pause of 4 seconds or until a key. The cause
/// itself goes where the console reports causes (standard error).
void show_error_screen(Console& console, const RunError& error);

}  // namespace hgbell
