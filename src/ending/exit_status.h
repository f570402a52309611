#pragma once

namespace hgbell {

/// Exit statuses: 0 for a finished run or setup (and --help, --version), 1
/// after the error screen (and for a watch whose folder has gone), 2 for an
/// unknown option, 130 for Ctrl-C at the
/// keyboard, as for any program a Ctrl-C interrupts. A signal that ends the
/// program ends it by that signal (128 + n in the shell); on Windows, where
/// no signal does, Ctrl-C and Ctrl-Break end it as SIGINT would and a
/// closed console as SIGHUP.
inline constexpr int kExitSuccess = 0;
inline constexpr int kExitError = 1;
inline constexpr int kExitUsage = 2;
inline constexpr int kExitHungUp = 129;
inline constexpr int kExitBreak = 130;

}  // namespace hgbell
