#include "files/bus_error_guard.h"

namespace hgbell {

namespace bus_error_detail {

State state;

namespace {

void on_bus_error(int, siginfo_t* info, void*) {
  const auto* address = static_cast<const unsigned char*>(info->si_addr);
  // BUS_ADRERR is the kernel's code for a page past the end of a mapped
  // file; a SIGBUS sent by another process carries no address to trust.
  if (state.armed != 0 && info->si_code == BUS_ADRERR && address >= state.begin && address < state.end) {
    state.armed = 0;
    state.fault = address;
    siglongjmp(state.jump, 1);
  }
  // Not a read the guard watches: with the earlier disposition back, the
  // faulting instruction runs again and meets that instead.
  sigaction(SIGBUS, &state.previous, nullptr);
}

}  // namespace

}  // namespace bus_error_detail

BusErrorGuard::BusErrorGuard() {
  struct sigaction action {};
  action.sa_sigaction = bus_error_detail::on_bus_error;
  sigemptyset(&action.sa_mask);
  // SA_NODEFER: SIGBUS stays unblocked in the handler, so leaving it by the
  // jump leaves the mask as it was.
  action.sa_flags = SA_SIGINFO | SA_NODEFER;
  sigaction(SIGBUS, &action, &bus_error_detail::state.previous);
}

BusErrorGuard::~BusErrorGuard() {
  bus_error_detail::state.armed = 0;
  sigaction(SIGBUS, &bus_error_detail::state.previous, nullptr);
}

}  // namespace hgbell
