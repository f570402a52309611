/*
 * Blocks the ending signals while a HeldSignals lives; each puts back the mask it found, so nested
 * ones release the signals only with the outermost.
 */
#include "ending/ending_signals.h"

namespace hgbell {

namespace {
constexpr int kEndingSignals[] = {
    SIGHUP,    SIGINT,    SIGQUIT, SIGTERM, SIGALRM, SIGUSR1, SIGUSR2,
    SIGPOLL,   SIGVTALRM, SIGPROF, SIGXCPU, SIGPWR,  SIGABRT,
#ifdef SIGSTKFLT
    SIGSTKFLT,
#endif
};
}  // namespace

sigset_t ending_signals() {
  sigset_t set;
  sigemptyset(&set);
  for (int ending : kEndingSignals) sigaddset(&set, ending);
  for (int real_time = SIGRTMIN; real_time <= SIGRTMAX; ++real_time) sigaddset(&set, real_time);
  return set;
}

bool is_ignored(int number) {
  struct sigaction now {};
  // With SA_SIGINFO the handler is in sa_sigaction, so sa_handler is not compared.
  return ::sigaction(number, nullptr, &now) == 0 && (now.sa_flags & SA_SIGINFO) == 0 && now.sa_handler == SIG_IGN;
}

HeldSignals::HeldSignals() {
  const sigset_t set = ending_signals();
  held_ = ::sigprocmask(SIG_BLOCK, &set, &saved_) == 0;
}

HeldSignals::~HeldSignals() {
  // A signal held back meanwhile is delivered here.
  if (held_) ::sigprocmask(SIG_SETMASK, &saved_, nullptr);
}

}  // namespace hgbell
