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

/// Removes one file at once, outside the file system seam: what remove_all
/// does with each, defined with the platform's ending clean-up
/// (async-signal-safe unlink on POSIX; DeleteFileW on Windows, from the
/// console control handler's thread). Failures are not reported.
void remove_now(const char* path);

}  // namespace pending_files
}  // namespace hgbell
