#include "ending/ending_signals.h"
#include "windows/windows_lock.h"

namespace hgbell {

namespace {
windows::Lock& ending_lock() {
  static windows::Lock lock;
  return lock;
}
}  // namespace

void begin_ending_clean_up() {
  // Kept to the end: the process is ended while it is held.
  ending_lock().lock();
}

HeldSignals::HeldSignals() {
  ending_lock().lock();
  held_ = true;
}

HeldSignals::~HeldSignals() {
  if (held_) ending_lock().unlock();
}

}  // namespace hgbell
