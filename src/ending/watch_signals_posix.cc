#include <signal.h>

#include <ctime>

#include "ending/exit_status.h"
#include "ending/watch_signals.h"

namespace hgbell::watch_signals {

namespace {
sigset_t stopping() {
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, SIGTERM);
  sigaddset(&set, SIGHUP);
  sigaddset(&set, SIGINT);
  return set;
}
}  // namespace

void hold() {
  // Blocked, they wait as pending signals until wait() takes one: a run is
  // never cut short by them, and no handler is needed.
  const sigset_t set = stopping();
  ::sigprocmask(SIG_BLOCK, &set, nullptr);
}

std::optional<int> wait(std::chrono::milliseconds limit) {
  const sigset_t set = stopping();
  const auto count = limit.count();
  const timespec timeout{static_cast<std::time_t>(count / 1000), static_cast<long>(count % 1000) * 1000000};
  const int number = ::sigtimedwait(&set, nullptr, &timeout);
  if (number < 0) return std::nullopt;  // the time passed, or another signal's handler ran
  return number == SIGINT ? kExitBreak : kExitSuccess;
}

}  // namespace hgbell::watch_signals
