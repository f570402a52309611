#include <windows.h>

#include <atomic>

#include "ending/exit_status.h"
#include "ending/watch_signals.h"

namespace hgbell::watch_signals {

namespace {

HANDLE stop_event = nullptr;
std::atomic<int> stop_status{kExitSuccess};

// Runs on a thread of its own, which the system starts for the event.
BOOL WINAPI on_control(DWORD event) {
  const bool keyboard = event == CTRL_C_EVENT || event == CTRL_BREAK_EVENT;
  stop_status.store(event == CTRL_C_EVENT ? kExitBreak : kExitSuccess);
  ::SetEvent(stop_event);
  // After Ctrl-C or Ctrl-Break the process goes on, and ends itself once
  // the run in progress is done. For the others the system ends it as soon
  // as this returns: so this does not return, and the system's own few
  // seconds are the run's to finish in.
  if (!keyboard) ::Sleep(INFINITE);
  return TRUE;
}

}  // namespace

void hold() {
  stop_event = ::CreateEventW(nullptr, TRUE, FALSE, nullptr);
  // Added last, so called first: the handler that ends a plain run at once
  // is not reached.
  ::SetConsoleCtrlHandler(on_control, TRUE);
}

std::optional<int> wait(std::chrono::milliseconds limit) {
  if (stop_event == nullptr) {  // not held: no stop to wait for
    ::Sleep(static_cast<DWORD>(limit.count()));
    return std::nullopt;
  }
  if (::WaitForSingleObject(stop_event, static_cast<DWORD>(limit.count())) != WAIT_OBJECT_0) return std::nullopt;
  return stop_status.load();
}

}  // namespace hgbell::watch_signals
