#pragma once

#include <signal.h>

namespace hgbell {

/// The signals whose default action ends the process and that the program
/// catches to clean up first: SIGHUP, SIGINT, SIGQUIT, SIGTERM, SIGALRM,
/// SIGUSR1, SIGUSR2, SIGPOLL, SIGVTALRM, SIGPROF, SIGXCPU, SIGPWR, SIGABRT,
/// SIGSTKFLT and the real-time signals. The program's own faults (SIGSEGV,
/// SIGBUS, SIGILL, SIGFPE, SIGTRAP, SIGSYS) keep their default action and
/// what a debugger or sanitizer does with them.
sigset_t ending_signals();

/// Holds back every ending signal for as long as it lives: for a few steps
/// that must finish together once begun (a file made and remembered for
/// clean-up; two bulletins put in place).
class HeldSignals {
 public:
  HeldSignals();
  ~HeldSignals();
  HeldSignals(const HeldSignals&) = delete;
  HeldSignals& operator=(const HeldSignals&) = delete;

 private:
  sigset_t saved_;  // the mask before
  bool held_ = false;
};

}  // namespace hgbell
