#pragma once

#ifndef _WIN32
#include <signal.h>
#endif

namespace hgbell {

#ifndef _WIN32
/// The signals whose default action ends the process and that the program
/// catches to clean up first: SIGHUP, SIGINT, SIGQUIT, SIGTERM, SIGALRM,
/// SIGUSR1, SIGUSR2, SIGPOLL, SIGVTALRM, SIGPROF, SIGXCPU, SIGPWR, SIGABRT,
/// SIGSTKFLT and the real-time signals. The program's own faults (SIGSEGV,
/// SIGBUS, SIGILL, SIGFPE, SIGTRAP, SIGSYS) keep their default action and
/// what a debugger or sanitizer does with them.
sigset_t ending_signals();
/// Whether the signal is ignored now: one ignored when the program starts
/// (nohup, a service manager's choice) is left ignored.
bool is_ignored(int number);
#else
/// The console control handler's clean-up waits for every HeldSignals to
/// end first: it runs on a thread of its own, so this is a lock, taken
/// again on the same thread as often as needed.
void begin_ending_clean_up();
#endif

/// Holds back every ending signal for as long as it lives: for a few steps
/// that must finish together once begun (a file made and remembered for
/// clean-up; two bulletins put in place). On Windows it holds back the
/// console control handler's clean-up (Ctrl-C, Ctrl-Break, a closed console).
class HeldSignals {
 public:
  HeldSignals();
  ~HeldSignals();
  HeldSignals(const HeldSignals&) = delete;
  HeldSignals& operator=(const HeldSignals&) = delete;

 private:
#ifndef _WIN32
  sigset_t saved_;  // the mask before
#endif
  bool held_ = false;
};

}  // namespace hgbell
