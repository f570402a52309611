#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "ending/ending_clean_up.h"
#include "ending/ending_signals.h"
#include "ending/pending_files.h"

namespace hgbell::ending_clean_up {

namespace {

LastStep last_step_of_program = nullptr;

void on_ending_signal(int number) {
  const int saved_errno = errno;
  pending_files::remove_all();
  if (last_step_of_program != nullptr) last_step_of_program();
  errno = saved_errno;
  ::signal(number, SIG_DFL);
  ::raise(number);
  // Ended here, inside the handler: unblocked, the signal raised again takes
  // effect at once, so that nothing it interrupted is taken up again first
  // (a write of a redraw, restarted, would hide the cursor just restored).
  sigset_t just_this;
  sigemptyset(&just_this);
  sigaddset(&just_this, number);
  ::sigprocmask(SIG_UNBLOCK, &just_this, nullptr);
}

}  // namespace

void install(LastStep last_step) {
  // Set first, so that a signal caught at once finds it.
  last_step_of_program = last_step;
  struct sigaction action;
  std::memset(&action, 0, sizeof action);
  action.sa_handler = on_ending_signal;
  // One clean-up at a time: another ending signal waits for this one.
  action.sa_mask = ending_signals();
  action.sa_flags = SA_RESTART;
  const sigset_t ending = ending_signals();
  for (int number = 1; number < NSIG; ++number) {
    if (sigismember(&ending, number) == 1 && !is_ignored(number)) ::sigaction(number, &action, nullptr);
  }
  ::signal(SIGPIPE, SIG_IGN);
  ::signal(SIGXFSZ, SIG_IGN);
}

}  // namespace hgbell::ending_clean_up

namespace hgbell::pending_files {

void remove_now(const char* path) {
  (void)::unlink(path);
}

}  // namespace hgbell::pending_files
