#include "ending/ending_clean_up.h"
#include "ending/ending_signals.h"
#include "ending/exit_status.h"
#include "ending/pending_files.h"
#include "windows/windows_support.h"

namespace hgbell::ending_clean_up {

namespace {

LastStep last_step_of_program = nullptr;

// Runs on a thread of its own, which the system starts for the event.
BOOL WINAPI on_control(DWORD event) {
  // A file being made and remembered, or the bulletins being put in place,
  // are let finish first (HeldSignals).
  begin_ending_clean_up();
  pending_files::remove_all();
  if (last_step_of_program != nullptr) last_step_of_program();
  const bool keyboard = event == CTRL_C_EVENT || event == CTRL_BREAK_EVENT;
  ::TerminateProcess(::GetCurrentProcess(), keyboard ? kExitBreak : kExitHungUp);
  return TRUE;
}

}  // namespace

void install(LastStep last_step) {
  last_step_of_program = last_step;
  ::SetConsoleCtrlHandler(on_control, TRUE);
}

}  // namespace hgbell::ending_clean_up

namespace hgbell::pending_files {

void remove_now(const char* path) {
  (void)::DeleteFileW(windows::native_path(path).c_str());
}

}  // namespace hgbell::pending_files
