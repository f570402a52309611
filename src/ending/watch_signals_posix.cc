#include <signal.h>

#include <ctime>

#include "ending/ending_signals.h"
#include "ending/exit_status.h"
#include "ending/watch_signals.h"

namespace hgbell::watch_signals {

namespace {
// The stop signals that hold() found not ignored.
sigset_t held;
}  // namespace

void hold() {
  // Blocked, they wait as pending signals until wait() takes one: a run is
  // never cut short by them, and no handler is needed. One ignored when the
  // watch starts (nohup's SIGHUP) is left ignored: a blocked signal would
  // be kept pending for sigtimedwait even so.
  sigemptyset(&held);
  for (int number : {SIGTERM, SIGHUP, SIGINT}) {
    if (!is_ignored(number)) sigaddset(&held, number);
  }
  ::sigprocmask(SIG_BLOCK, &held, nullptr);
}

std::optional<int> wait(std::chrono::milliseconds limit) {
  const auto count = limit.count();
  const timespec timeout{static_cast<std::time_t>(count / 1000), static_cast<long>(count % 1000) * 1000000};
  const int number = ::sigtimedwait(&held, nullptr, &timeout);
  if (number < 0) return std::nullopt;  // the time passed, or another signal's handler ran
  return number == SIGINT ? kExitBreak : kExitSuccess;
}

}  // namespace hgbell::watch_signals
