#pragma once

#include <cstddef>

#ifdef _WIN32

namespace hgbell {

/// Windows builds never map the user file (the scan reads it), so there is
/// no fault to guard against: the work just runs.
class BusErrorGuard {
 public:
  template <typename Work>
  bool read(const unsigned char*, std::size_t, Work&& work) {
    work();
    return true;
  }
  const unsigned char* fault_address() const { return nullptr; }
};

}  // namespace hgbell

#else

#include <csetjmp>
#include <csignal>

namespace hgbell {

namespace bus_error_detail {

/// What the SIGBUS handler needs, in fixed storage: a handler may touch
/// nothing else. Only one guard is armed at a time (the scan is the only
/// reader of a mapping, and the program has one thread).
struct State {
  sigjmp_buf jump;
  volatile std::sig_atomic_t armed = 0;
  const unsigned char* volatile begin = nullptr;
  const unsigned char* volatile end = nullptr;
  const unsigned char* volatile fault = nullptr;
  struct sigaction previous {};  // the disposition before the guard
};
extern State state;

}  // namespace bus_error_detail

/// Reading a mapped file that another process has made shorter raises
/// SIGBUS at the first page past its new end, which would kill the run. While
/// a guard lives, such a fault inside the range given to read() ends that
/// read() instead, and says where it struck; a SIGBUS anywhere else is left
/// to the disposition there was before the guard.
class BusErrorGuard {
 public:
  BusErrorGuard();
  ~BusErrorGuard();
  BusErrorGuard(const BusErrorGuard&) = delete;
  BusErrorGuard& operator=(const BusErrorGuard&) = delete;

  /// Runs `work`, which reads [begin, begin + length). A fault there leaves
  /// `work` by a jump, so it must hold nothing that needs destroying, throw
  /// nothing and call nothing that keeps state between calls: it may only
  /// read memory and write plain data. Returns false after such a fault.
  template <typename Work>
  bool read(const unsigned char* begin, std::size_t length, Work&& work) {
    bus_error_detail::State& state = bus_error_detail::state;
    state.begin = begin;
    state.end = begin + length;
    state.fault = nullptr;
    // No signal mask saved or restored (a system call each time): the
    // handler runs with SIGBUS unblocked, so there is nothing to restore.
    if (sigsetjmp(state.jump, 0) != 0) {
      state.armed = 0;
      return false;
    }
    state.armed = 1;
    work();
    state.armed = 0;
    return true;
  }

  /// Where the last fault that ended read() struck.
  const unsigned char* fault_address() const { return bus_error_detail::state.fault; }
};

}  // namespace hgbell

#endif
