#pragma once

namespace hgbell {

/// Temporary files that exist only while a replacement is being written.
/// A signal handler removes them with remove_all(), which is
/// async-signal-safe: the names live in fixed static storage.
namespace pending_files {

/// Remembers a path; returns its slot, or -1 when all slots are taken (the
/// file is then still removed on every normal and error path).
int add(const char* path);
void remove(int slot);
/// Unlinks every remembered file. Safe to call from a signal handler.
void remove_all();

}  // namespace pending_files
}  // namespace hgbell
