#pragma once

#include <chrono>
#include <functional>

#include "files/file_system.h"

namespace hgbell {

/// An exclusive lock on the current folder, held for as long as the object
/// lives: two runs in one folder (two nodes' nightly events, a logoff event
/// while the last run still goes) would otherwise remove and refill each
/// other's work files. The lock is taken on the folder itself, so no file
/// appears in the BBS's folder, and the kernel releases it when the process
/// ends, however it ends: a crashed run never leaves it behind. Windows
/// cannot lock a folder: there it is the lock file kLockFileName, open for
/// this process alone and deleted when it is closed, which the system does
/// for a crashed run too.
class FolderLock {
 public:
  static constexpr const char* kLockFileName = ".hgbell.lock";

  /// Takes the lock. While another run holds it, `waiting` is called once
  /// and the lock is tried again every few tenths of a second; when it is
  /// still held after `limit`, RunError, with nothing touched.
  FolderLock(FileSystem& files, std::chrono::milliseconds limit, const std::function<void()>& waiting);
  FolderLock(const FolderLock&) = delete;
  FolderLock& operator=(const FolderLock&) = delete;

  /// Whether another run had the lock when this one came.
  bool waited() const { return waited_; }

 private:
  File lock_;
  bool waited_ = false;
};

}  // namespace hgbell
