#pragma once

// Shared by the _win32.cc files only: a lock that needs no thread library,
// so that the program builds with the compiler's win32 thread model (whose
// C++ library has no std::mutex) and runs on Windows XP.
#ifndef _WIN32
#error "windows_lock.h is for the Windows build only"
#endif

#include <windows.h>

namespace hgbell::windows {

/// A critical section as a lockable for std::lock_guard. Recursive, as
/// critical sections are: the thread that holds it may take it again.
class Lock {
 public:
  Lock() { ::InitializeCriticalSection(&section_); }
  ~Lock() { ::DeleteCriticalSection(&section_); }
  Lock(const Lock&) = delete;
  Lock& operator=(const Lock&) = delete;

  void lock() { ::EnterCriticalSection(&section_); }
  void unlock() { ::LeaveCriticalSection(&section_); }

 private:
  CRITICAL_SECTION section_;
};

}  // namespace hgbell::windows
