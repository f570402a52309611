#pragma once

#include <chrono>
#include <optional>

namespace hgbell {

/// How the watch is asked to end: SIGTERM, SIGHUP and SIGINT (on Windows
/// Ctrl-C, Ctrl-Break and a console closed, a logoff or a shutdown). Once
/// held, they no longer end the program where it stands: one that comes
/// during a run waits for the run to finish, and the watch then ends.
namespace watch_signals {

/// From here on the three are held for wait() to take, but for any of them
/// that is ignored when the watch starts (nohup): that one stays ignored.
void hold();
/// Sleeps for `limit`, or until one of the three comes; then the exit
/// status it asks for: 130 for Ctrl-C (SIGINT), as for any program it
/// interrupts, 0 for the others. Nothing when the time has passed. Before
/// hold(), a plain sleep (on POSIX one that a signal's handler may cut
/// short).
std::optional<int> wait(std::chrono::milliseconds limit);

}  // namespace watch_signals
}  // namespace hgbell
