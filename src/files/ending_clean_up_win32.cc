#include "files/ending_clean_up.h"
#include "files/ending_signals.h"
#include "files/pending_files.h"
#include "files/windows_support.h"

namespace hgbell::ending_clean_up {

namespace {

LastStep then = nullptr;

// Exit statuses of a run ended at the console, as the POSIX build's
// 128 + signal: Ctrl-C and Ctrl-Break as SIGINT, a closed console as SIGHUP.
constexpr UINT kInterrupted = 130;
constexpr UINT kHungUp = 129;

// Runs on a thread of its own, which the system starts for the event.
BOOL WINAPI on_control(DWORD event) {
  // A file being made and remembered, or the bulletins being put in place,
  // are let finish first (HeldSignals).
  begin_ending_clean_up();
  pending_files::remove_all();
  if (then != nullptr) then();
  const bool keyboard = event == CTRL_C_EVENT || event == CTRL_BREAK_EVENT;
  ::TerminateProcess(::GetCurrentProcess(), keyboard ? kInterrupted : kHungUp);
  return TRUE;
}

}  // namespace

void install(LastStep last_step) {
  then = last_step;
  ::SetConsoleCtrlHandler(on_control, TRUE);
}

}  // namespace hgbell::ending_clean_up
