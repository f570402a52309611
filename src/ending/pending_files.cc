/*
 * Keeps paths in a fixed table with atomic flags, so remove_all() needs no allocation.
 */
#include "ending/pending_files.h"

#include <atomic>
#include <cstring>

namespace hgbell::pending_files {

namespace {
constexpr int kSlots = 8;
constexpr int kPathMax = 4096;
char paths[kSlots][kPathMax];
std::atomic<bool> used[kSlots];
}  // namespace

int add(const char* path) {
  const std::size_t length = std::strlen(path);
  // 4095 characters at most, as the terminator takes a byte.
  if (length >= kPathMax) return -1;
  for (int slot = 0; slot < kSlots; ++slot) {
    if (used[slot].load()) continue;
    std::memcpy(paths[slot], path, length + 1);
    // Set after the copy: a handler interrupting it skips the slot.
    used[slot].store(true);
    return slot;
  }
  return -1;
}

void remove(int slot) {
  if (slot >= 0 && slot < kSlots) used[slot].store(false);
}

void remove_all() {
  for (int slot = 0; slot < kSlots; ++slot) {
    if (used[slot].exchange(false)) remove_now(paths[slot]);
  }
}

}  // namespace hgbell::pending_files
